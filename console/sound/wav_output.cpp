#include "console/sound/wav_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/device_wait.h"
#include "console/sound/square_wave.h"

namespace console {

namespace {

// Room for an hour of cues typed without a break (about 24 key clicks a second); changes
// beyond it are dropped.
constexpr size_t StampCapacity = 1 << 20;
// The file stays below the 4 GiB that a WAV header can describe (about six hours).
constexpr long long MostSamples = 1000000000;
constexpr int ChunkSamples = 4096;
// A pipe's reader that takes nothing for this long is given up, so the exit goes on.
constexpr int StallMillis = 3000;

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

  // Called at exit, after the terminal has been given back: a destination that cannot be
  // written is named on standard error in one line, and the exit goes on.
  void Close() override {
    if (!open) return;
    open = false;
    descriptor = OpenDestination();
    if (descriptor >= 0) {
      Write();
      if (close(descriptor) != 0 && !failed) Refuse(std::strerror(errno));
      descriptor = -1;
    }
    stamps.clear();
  }

 private:
  int descriptor = -1;
  bool failed = false;
  unsigned char bytes[ChunkSamples * 2];
  int16_t samples[ChunkSamples];

  void Refuse(const char* reason) {
    failed = true;
    std::fprintf(stderr, "folio: cannot write the sound to %s: %s\n", path.c_str(), reason);
  }

  // A regular file, or a pipe that has a reader; opened without blocking, so a pipe that
  // nobody reads, or a device that is not ready, cannot hold up the exit.
  int OpenDestination() {
    failed = false;
    struct stat found;
    if (stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISFIFO(found.st_mode)) {
      Refuse("it is neither a file nor a pipe");
      return -1;
    }
    int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (opened < 0) {
      Refuse(errno == ENXIO ? "nothing reads from that pipe" : std::strerror(errno));
      return -1;
    }
    if (fstat(opened, &found) != 0 || (!S_ISREG(found.st_mode) && !S_ISFIFO(found.st_mode))) {
      close(opened);
      Refuse("it is neither a file nor a pipe");
      return -1;
    }
    return opened;
  }

  // Writes all of data, waiting for a pipe's reader to take it; after a failure nothing
  // more is written. A break requested meanwhile stops the writing without a report.
  void Put(const unsigned char* data, size_t count) {
    long long deadline = DeviceDeadline(StallMillis);
    while (count > 0 && !failed) {
      ssize_t wrote = write(descriptor, data, count);
      if (wrote > 0) {
        data += wrote;
        count -= static_cast<size_t>(wrote);
        deadline = DeviceDeadline(StallMillis);
        continue;
      }
      if (wrote < 0 && errno != EINTR && errno != EAGAIN) {
        Refuse(std::strerror(errno));
        return;
      }
      switch (WaitToWrite(descriptor, deadline)) {
        case DeviceWait::Ready: break;
        case DeviceWait::Broken: failed = true; return;
        case DeviceWait::TimedOut: {
          char reason[64];
          std::snprintf(reason, sizeof reason, "its reader took nothing for %d s", StallMillis / 1000);
          Refuse(reason);
          return;
        }
      }
    }
  }

  // The samples from the first change to the last, each change at its own offset.
  long long SampleCount() const {
    long long count = 0;
    for (const ToneStamp& stamp : stamps) {
      long long at = SampleAtOffset(stamp.atMicros - stamps.front().atMicros);
      if (at > count) count = at;
    }
    return count < MostSamples ? count : MostSamples;
  }

  void WriteHeader(long long sampleCount) {
    uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0,
                                'd', 'a', 't', 'a', 0, 0, 0, 0};
    PutLittleEndian(header + 4, 36 + dataBytes, 4);
    PutLittleEndian(header + 24, SampleRate, 4);
    PutLittleEndian(header + 28, SampleRate * 2, 4);
    PutLittleEndian(header + 40, dataBytes, 4);
    Put(header, sizeof header);
  }

  // Renders the wave up to sample until (no further than the file may hold).
  void RenderUpTo(SquareWave& wave, long long& written, long long until) {
    if (until > MostSamples) until = MostSamples;
    while (written < until && !failed) {
      int count = until - written < ChunkSamples ? static_cast<int>(until - written) : ChunkSamples;
      RenderSquareWave(wave, samples, count);
      for (int i = 0; i < count; ++i) PutLittleEndian(bytes + 2 * i, static_cast<uint16_t>(samples[i]), 2);
      Put(bytes, 2 * static_cast<size_t>(count));
      written += count;
    }
  }

  void Write() {
    WriteHeader(SampleCount());
    if (stamps.empty()) return;
    SquareWave wave;
    long long written = 0;
    long long origin = stamps.front().atMicros;
    for (const ToneStamp& stamp : stamps) {
      RenderUpTo(wave, written, SampleAtOffset(stamp.atMicros - origin));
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
