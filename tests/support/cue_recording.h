#pragma once
// Playing the four cues through a real sound output on the real clock, and measuring
// what came out: each cue's lengths and tones, compared with the lengths the cues are
// meant to have and with the stamps the output was given.
#include <vector>

#include "console/backend.h"
#include "tests/support/audio_analysis.h"

namespace testing_support {

struct Stamp {
  long long atMicros;
  int hertz;
};

// Passes the tone changes on to another output and keeps their stamps.
class StampRecorder final : public console::SoundOutput {
 public:
  explicit StampRecorder(console::SoundOutput* output) : output_(output) { stamps_.reserve(1000); }
  void Tone(long long atMicros, int hertz) override;
  void Close() override;
  const std::vector<Stamp>& stamps() const { return stamps_; }

 private:
  console::SoundOutput* output_;
  std::vector<Stamp> stamps_;
};

// Plays, with sound on and on the real clock, a key click, a second one 30 ms after
// it, then the chime, the rising and the falling sweep 100 ms apart, through output
// (installed for the time), and closes it. Gives the stamps the output received.
std::vector<Stamp> PlayEveryCue(console::SoundOutput* output);

// Whether the clock kept every length of the cues within toleranceMillis. A busy
// machine may wake a pause late; a run where it did says nothing about the output.
bool StampsKeepTheCues(const std::vector<Stamp>& stamps, double toleranceMillis);
// How many runs a test tries before it takes the clock as it came.
constexpr int Attempts = 5;

// Checks a recording of the cues played by PlayEveryCue: their tones, their lengths
// within toleranceMillis, and every length as stamped within a sample or a half-wave.
// Returns the lengths measured, in milliseconds, with their names.
struct Measured {
  const char* name;
  double millis;
};
std::vector<Measured> ExpectEveryCue(const AudioClip& clip, const std::vector<Stamp>& stamps, double toleranceMillis);
// One line with the lengths measured, for the test's log.
void PrintMeasured(const char* output, const std::vector<Measured>& measured);

}  // namespace testing_support
