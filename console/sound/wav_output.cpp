#include "console/sound/wav_output.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/sound/square_wave.h"

namespace console {

namespace {

// Room for an hour of cues typed without a break (about 24 key clicks a second); changes
// beyond it are dropped.
constexpr size_t StampCapacity = 1 << 20;
// The file stays below the 4 GiB that a WAV header can describe (about six hours).
constexpr long long MostSamples = 1000000000;
constexpr int ChunkSamples = 4096;

void PutLittleEndian(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

class WavOutput final : public SoundOutput {
 public:
  bool open = false;
  std::string path;
  std::vector<ToneStamp> stamps;

  void Tone(long long atMicros, int hertz) override {
    if (open && stamps.size() < stamps.capacity()) stamps.push_back({atMicros, hertz});
  }

  // A file that cannot be written is given up silently: the reader goes on.
  void Close() override {
    if (!open) return;
    open = false;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      Write(file);
      std::fclose(file);
    }
    stamps.clear();
  }

 private:
  unsigned char bytes[ChunkSamples * 2];
  int16_t samples[ChunkSamples];

  // The samples from the first change to the last, each change at its own offset.
  long long SampleCount() const {
    long long count = 0;
    for (const ToneStamp& stamp : stamps) {
      long long at = SampleAtOffset(stamp.atMicros - stamps.front().atMicros);
      if (at > count) count = at;
    }
    return count < MostSamples ? count : MostSamples;
  }

  void WriteHeader(std::FILE* file, long long sampleCount) {
    uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0,
                                'd', 'a', 't', 'a', 0, 0, 0, 0};
    PutLittleEndian(header + 4, 36 + dataBytes, 4);
    PutLittleEndian(header + 24, SampleRate, 4);
    PutLittleEndian(header + 28, SampleRate * 2, 4);
    PutLittleEndian(header + 40, dataBytes, 4);
    std::fwrite(header, 1, sizeof header, file);
  }

  // Renders the wave up to sample until (no further than the file may hold).
  void RenderUpTo(std::FILE* file, SquareWave& wave, long long& written, long long until) {
    if (until > MostSamples) until = MostSamples;
    while (written < until) {
      int count = until - written < ChunkSamples ? static_cast<int>(until - written) : ChunkSamples;
      RenderSquareWave(wave, samples, count);
      for (int i = 0; i < count; ++i) PutLittleEndian(bytes + 2 * i, static_cast<uint16_t>(samples[i]), 2);
      std::fwrite(bytes, 2, count, file);
      written += count;
    }
  }

  void Write(std::FILE* file) {
    WriteHeader(file, SampleCount());
    if (stamps.empty()) return;
    SquareWave wave;
    long long written = 0;
    long long origin = stamps.front().atMicros;
    for (const ToneStamp& stamp : stamps) {
      RenderUpTo(file, wave, written, SampleAtOffset(stamp.atMicros - origin));
      SetTone(wave, stamp.hertz);
    }
  }
};

WavOutput wavOutput;

}  // namespace

SoundOutput* OpenWavOutput(const char* path) {
  wavOutput.stamps.clear();
  wavOutput.stamps.reserve(StampCapacity);
  wavOutput.path = path;
  wavOutput.open = true;
  return &wavOutput;
}

}  // namespace console
