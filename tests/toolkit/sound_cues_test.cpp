// The four cues on the virtual clock: their exact tones and pauses, their lengths, and
// their silence while sound is off.
#include "toolkit/sound_cues.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/backend.h"
#include "console/headless/headless_backend.h"
#include "toolkit/program_state.h"

namespace {

using console::headless::Tones;

// A moment at which the tone changed; hertz 0 means it was switched off. The defaulted comparison
// lets EXPECT_EQ compare whole lists.
struct Change {
  long long atMicros;
  int hertz;
  bool operator==(const Change&) const = default;
};

// A run of steps k = from..to (counting down when to < from), each a tone of
// hertzPerStep * k that lasts the given milliseconds.
struct Steps {
  int from;
  int to;
  int hertzPerStep;
  int millis;
};

// The changes a cue made of such runs should give, ending with the tone off.
std::vector<Change> Expected(std::initializer_list<Steps> runs) {
  std::vector<Change> changes;
  long long at = 0;
  for (const Steps& run : runs) {
    int step = run.to >= run.from ? 1 : -1;
    // The end test comes after the push because both ends belong to the run, whichever way it
    // counts. Equal ends give one tone.
    for (int k = run.from;; k += step) {
      changes.push_back({at, run.hertzPerStep * k});
      // With millis 0 the time stands still and several tones share one moment: KeyClick's 300 to
      // 2700 Hz all come at 0.
      at += run.millis * 1000LL;
      if (k == run.to) break;
    }
  }
  changes.push_back({at, 0});
  return changes;
}

// Copies the tones, so that a test can shift their times to a cue's own start.
std::vector<Change> Played() {
  std::vector<Change> changes;
  for (const console::headless::ToneEvent& tone : Tones()) changes.push_back({tone.atMicros, tone.hertz});
  return changes;
}

// The length is given apart from the changes, because a wait after the tone is off would show only
// on the clock.
struct Cue {
  const char* name;
  void (*play)();
  long long lengthMillis;
  std::vector<Change> changes;
};

std::vector<Cue> Cues() {
  // The table of turns below picks cues by their index here. FallingSweep, for example, has 10
  // tones of 3 ms, 30 of 2, 11 of 3 and 9 of 2: 30 + 60 + 33 + 18 = 141 ms.
  return {
      {"KeyClick", toolkit::KeyClick, 23, Expected({{1, 9, 300, 0}, {10, 10, 300, 3}, {1, 1, 50, 20}})},
      {"FoundChime", toolkit::FoundChime, 240, Expected({{1, 1, 1000, 80}, {1, 1, 2000, 80}, {1, 1, 4000, 80}})},
      {"RisingSweep", toolkit::RisingSweep, 168,
       Expected({{1, 9, 100, 5}, {10, 20, 100, 3}, {21, 50, 100, 2}, {51, 60, 100, 3}})},
      {"FallingSweep", toolkit::FallingSweep, 141,
       Expected({{60, 51, 100, 3}, {50, 21, 100, 2}, {20, 10, 100, 3}, {9, 1, 100, 2}})},
  };
}

class SoundCues : public testing::Test {
 protected:
  void SetUp() override {
    console::headless::Start();
    toolkit::SetToolkitStartValues();
  }
};

TEST_F(SoundCues, EachCuePlaysItsTonesAndPausesAndEndsSilent) {
  for (const Cue& cue : Cues()) {
    SCOPED_TRACE(cue.name);
    console::headless::ClearTones();
    // ClearTones leaves the clock running, so each cue's times are taken relative to the moment it
    // starts.
    long long start = console::headless::NowMillis();
    cue.play();
    std::vector<Change> played = Played();
    for (Change& change : played) change.atMicros -= start * 1000;
    EXPECT_EQ(played, cue.changes);
    EXPECT_EQ(console::headless::NowMillis() - start, cue.lengthMillis);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().hertz, 0);
  }
}

TEST_F(SoundCues, KeyClickIsAThreeMillisecondBurstEndingOn3000ThenTwentyMillisecondsOf50) {
  toolkit::KeyClick();
  const std::vector<console::headless::ToneEvent>& tones = Tones();
  // Nine tones without a pause, then 3000 Hz, 50 Hz and the switch to 0 make 12; the last three
  // have indexes 9 to 11.
  ASSERT_EQ(tones.size(), 12u);
  EXPECT_EQ(tones[9].hertz, 3000);
  EXPECT_EQ(tones[10].atMicros - tones[9].atMicros, 3000);
  EXPECT_EQ(tones[10].hertz, 50);
  EXPECT_EQ(tones[11].atMicros - tones[10].atMicros, 20000);
}

TEST_F(SoundCues, WithSoundOffEveryCueIsSilentAndTakesNoTime) {
  toolkit::soundOn = false;
  int presents = console::headless::PresentCount();
  for (const Cue& cue : Cues()) {
    SCOPED_TRACE(cue.name);
    cue.play();
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(console::headless::NowMillis(), 0);
    EXPECT_EQ(console::headless::PresentCount(), presents);
  }
}

// With the sound output off, a cue still takes its time, as one pause: the reader shows
// the screen and waits once for it, not at each of its tones.
TEST_F(SoundCues, ACueNobodyHearsKeepsItsLengthAsOnePause) {
  class Unheard final : public console::SoundOutput {
   public:
    int tones = 0;
    void Tone(long long, int) override { ++tones; }
    bool Heard() const override { return false; }
    void Close() override {}
  } unheard;
  console::InstallSoundOutput(&unheard);
  for (const Cue& cue : Cues()) {
    SCOPED_TRACE(cue.name);
    long long start = console::headless::NowMillis();
    int presents = console::headless::PresentCount();
    cue.play();
    EXPECT_EQ(console::headless::NowMillis() - start, cue.lengthMillis);
    EXPECT_EQ(console::headless::PresentCount() - presents, 1);
  }
  EXPECT_EQ(unheard.tones, 0);
  console::InstallSoundOutput(nullptr);
}

TEST_F(SoundCues, FlippingSoundBetweenCuesTakesEffectAtTheNextCue) {
  struct Turn {
    bool soundOn;
    size_t cue;  // index into Cues()
    size_t tonesAfter;
    long long millisAfter;
  };
  const Turn turns[] = {
      {false, 1, 0, 0},     // chime silent
      {true, 0, 12, 23},    // click sounds
      {false, 2, 12, 23},   // rising sweep silent
      {true, 3, 73, 164},   // falling sweep sounds
      {false, 0, 73, 164},  // click silent again
  };
  std::vector<Cue> cues = Cues();
  for (const Turn& turn : turns) {
    SCOPED_TRACE(cues[turn.cue].name);
    toolkit::soundOn = turn.soundOn;
    cues[turn.cue].play();
    EXPECT_EQ(Tones().size(), turn.tonesAfter);
    EXPECT_EQ(console::headless::NowMillis(), turn.millisAfter);
    if (!Tones().empty()) {
      EXPECT_EQ(Tones().back().hertz, 0);
    }
  }
}

}  // namespace
