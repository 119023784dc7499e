#include "tests/support/audio_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// Samples this close to zero are silence; the outputs play a square wave well above it.
constexpr int SilenceLevel = 1000;

int SignOf(int16_t sample) { return sample > SilenceLevel ? 1 : sample < -SilenceLevel ? -1 : 0; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t LittleEndian(const std::string& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i > 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
  return value;
}

void TakeSamples(const std::string& bytes, size_t from, size_t count, AudioClip& clip) {
  clip.samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    clip.samples[i] = static_cast<int16_t>(LittleEndian(bytes, from + 2 * i, 2));
}

struct HalfWave {
  long long first;
  long long length;
};

double Millis(const AudioClip& clip, long long samples) { return static_cast<double>(samples) * 1000.0 / clip.sampleRate; }

// The sample at i, which is not negative; the spans count in long long, as their
// differences may be.
int16_t SampleAt(const AudioClip& clip, long long i) { return clip.samples[static_cast<size_t>(i)]; }

}  // namespace

AudioClip ReadWavFile(const std::string& path) {
  AudioClip clip;
  std::string bytes = ReadBytes(path);
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return clip;
  bool pcm16Mono = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    size_t size = LittleEndian(bytes, at + 4, 4);
    size_t body = at + 8;
    if (body + size > bytes.size()) return AudioClip{};
    if (id == "fmt " && size >= 16) {
      pcm16Mono = LittleEndian(bytes, body, 2) == 1 && LittleEndian(bytes, body + 2, 2) == 1 &&
                  LittleEndian(bytes, body + 14, 2) == 16;
      clip.sampleRate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
    } else if (id == "data" && pcm16Mono) {
      // Samples are taken only after a matching fmt chunk, so a data chunk ahead of it is passed
      // over.
      TakeSamples(bytes, body, size / 2, clip);
      return clip;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  // A fresh clip, because sampleRate may already be set from a format that was refused.
  return AudioClip{};
}

AudioClip ReadRawFile(const std::string& path, int sampleRate) {
  AudioClip clip;
  std::string bytes = ReadBytes(path);
  clip.sampleRate = sampleRate;
  // An odd last byte is dropped: 5 bytes give 2 samples.
  TakeSamples(bytes, 0, bytes.size() / 2, clip);
  return clip;
}

std::vector<SoundSpan> FindSoundSpans(const AudioClip& clip, double minGapMillis) {
  std::vector<SoundSpan> spans;
  long long minGap = static_cast<long long>(std::ceil(minGapMillis * clip.sampleRate / 1000.0));
  long long size = static_cast<long long>(clip.samples.size());
  long long first = -1;
  long long last = -1;
  for (long long i = 0; i < size; ++i) {
    if (SignOf(SampleAt(clip, i)) == 0) continue;
    if (first >= 0 && i - last > minGap) {
      spans.push_back({Millis(clip, first), Millis(clip, last + 1 - first), first, last + 1 - first});
      first = -1;
    }
    if (first < 0) first = i;
    last = i;
  }
  if (first >= 0) spans.push_back({Millis(clip, first), Millis(clip, last + 1 - first), first, last + 1 - first});
  return spans;
}

std::vector<ToneSegment> FindToneSegments(const AudioClip& clip, const SoundSpan& span) {
  std::vector<HalfWave> halves;
  for (long long i = span.firstSample; i < span.firstSample + span.sampleCount; ++i) {
    int sign = SignOf(SampleAt(clip, i));
    if (!halves.empty() && sign == SignOf(SampleAt(clip, i - 1))) {
      ++halves.back().length;
    } else {
      halves.push_back({i, 1});
    }
  }
  std::vector<ToneSegment> segments;
  for (size_t i = 0; i < halves.size();) {
    long long usual = halves[i].length;
    long long tolerance = std::max(1LL, usual / 20);
    long long end = halves[i].first + halves[i].length;
    long long fullSamples = halves[i].length;
    long long lastFull = halves[i].length;
    int fullCount = 1;
    size_t next = i + 1;
    while (next < halves.size() && std::llabs(halves[next].length - usual) <= tolerance) {
      fullSamples += halves[next].length;
      lastFull = halves[next].length;
      ++fullCount;
      end = halves[next].first + halves[next].length;
      ++next;
    }
    // A shorter half-wave is this tone cut off, unless the next tone goes on at its length.
    bool shorter = next < halves.size() && halves[next].length < usual - tolerance;
    bool beginsNext = next + 1 < halves.size() &&
                      std::llabs(halves[next + 1].length - halves[next].length) <= std::max(1LL, halves[next].length / 20);
    if (shorter && !beginsNext) {
      end = halves[next].first + halves[next].length;
      ++next;
    }
    // The last half-wave of about the tone's length may still be cut short, by up to a
    // twentieth, by the change or the silence after it (a 50 Hz tone of two half-waves
    // that ends 0.3 ms early would measure 50.7 Hz), so the frequency leaves it out when
    // there are others. A tone always starts on a whole half-wave.
    if (fullCount > 1) {
      fullSamples -= lastFull;
      --fullCount;
    }
    double halfWave = static_cast<double>(fullSamples) / fullCount;
    segments.push_back({Millis(clip, halves[i].first), Millis(clip, end - halves[i].first),
                        clip.sampleRate / (2 * halfWave)});
    i = next;
  }
  return segments;
}

}  // namespace testing_support
