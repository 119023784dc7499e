#include "toolkit/sound_cues.h"

#include "console/console.h"
#include "toolkit/program_state.h"

namespace toolkit {

namespace {

// A cue that nobody can hear keeps its length as one pause, so the reader wakes once
// for it rather than at each of its tones.
bool KeptAsOnePause(int milliseconds) {
  if (console::SoundHeard()) return false;
  console::Pause(milliseconds);
  return true;
}

}  // namespace

void KeyClick() {
  if (!soundOn || KeptAsOnePause(23)) return;
  for (int k = 1; k <= 10; ++k) console::ToneOn(300 * k);
  console::Pause(3);
  console::ToneOn(50);
  console::Pause(20);
  console::ToneOff();
}

void FoundChime() {
  if (!soundOn || KeptAsOnePause(240)) return;
  for (int hertz : {1000, 2000, 4000}) {
    console::ToneOn(hertz);
    console::Pause(80);
  }
  console::ToneOff();
}

void RisingSweep() {
  if (!soundOn || KeptAsOnePause(168)) return;
  for (int k = 1; k <= 60; ++k) {
    console::ToneOn(100 * k);
    console::Pause(k <= 9 ? 5 : k <= 20 ? 3 : k <= 50 ? 2 : 3);
  }
  console::ToneOff();
}

// Not the rising sweep backwards: its nine lowest steps are 2 ms each.
void FallingSweep() {
  if (!soundOn || KeptAsOnePause(141)) return;
  for (int k = 60; k >= 1; --k) {
    console::ToneOn(100 * k);
    console::Pause(k >= 51 ? 3 : k >= 21 ? 2 : k >= 10 ? 3 : 2);
  }
  console::ToneOff();
}

}  // namespace toolkit
