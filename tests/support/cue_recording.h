#pragma once
// Playing the four cues through a real sound output on the real clock, and measuring
// what came out: each cue's lengths and tones, compared with the lengths the cues are
// meant to have and with the stamps the output was given.
#include <functional>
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

// One run of the cues: the stamps the output was given and the sound it made.
struct CueRun {
  std::vector<Stamp> stamps;
  AudioClip clip;
};

// Runs play (which calls PlayEveryCue and gives what came out) until the clock has kept
// each length of the cues within toleranceMillis in one of the runs, at most twelve
// times: a busy machine may wake a pause late in one run, a wrong length is wrong in
// every run. Then checks the sound of the steadiest run (the one that kept the most
// lengths): its tones, and every length as its own stamps give it, within a sample or a
// half-wave. Prints the lengths heard, for the test's log, after output.
void ExpectEveryCue(const char* output, double toleranceMillis, const std::function<CueRun()>& play);

}  // namespace testing_support
