#pragma once
// Reading back what a sound output played: 16-bit mono samples from a WAV file or a
// raw recording, the stretches of sound between silences, and the tones in each
// stretch, told apart by the lengths of their half-waves.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct AudioClip {
  int sampleRate = 0;
  std::vector<int16_t> samples;
};

// A 16-bit mono PCM WAV file; an empty clip if the file is not one.
AudioClip ReadWavFile(const std::string& path);
// Raw 16-bit little-endian mono samples at sampleRate.
AudioClip ReadRawFile(const std::string& path, int sampleRate);

// A stretch of sound, in milliseconds from the start of the clip.
struct SoundSpan {
  double startMillis;
  double lengthMillis;
  long long firstSample;
  long long sampleCount;
};

// The stretches of sound separated by at least minGapMillis of silence.
std::vector<SoundSpan> FindSoundSpans(const AudioClip& clip, double minGapMillis);

struct ToneSegment {
  double startMillis;
  double lengthMillis;
  double hertz;
};

// The tones of a stretch of square wave. A tone is a run of half-waves of about one
// length; it may end on a shorter half-wave, cut off by the next tone or by silence.
// Its frequency is measured on the half-waves that cannot have been cut.
std::vector<ToneSegment> FindToneSegments(const AudioClip& clip, const SoundSpan& span);

}  // namespace testing_support
