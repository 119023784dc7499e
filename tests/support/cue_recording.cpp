#include "tests/support/cue_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "console/console.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"

namespace testing_support {

namespace {

// The most runs a test plays for the clock to keep every length in one of them. On a
// busy machine a sweep's sixty pauses are often woken late in a run.
constexpr int MostRuns = 12;

// A span's ends are single samples, so they keep the stamps within rounding.
constexpr double SpanSlack = 0.05;
// Where one tone gives way to another can be told only to within a half-wave.
constexpr double ToneSlack = 0.6;

// The lengths measured in each run, what they should be, and how closely the sound
// follows the stamps.
struct Figure {
  const char* name;
  double nominalMillis;
  double slackMillis;
};
constexpr Figure Figures[] = {
    {"first click", 23, SpanSlack},          {"its 3000 Hz burst", 3, ToneSlack},
    {"its 50 Hz tone", 20, ToneSlack},       {"silence between the clicks", 30, SpanSlack},
    {"second click", 23, SpanSlack},         {"its 3000 Hz burst", 3, ToneSlack},
    {"its 50 Hz tone", 20, ToneSlack},       {"chime", 240, SpanSlack},
    {"chime at 1000 Hz", 80, ToneSlack},     {"chime at 2000 Hz", 80, ToneSlack},
    {"chime at 4000 Hz", 80, ToneSlack},     {"rising sweep", 168, SpanSlack},
    {"rising sweep below 1000 Hz", 45, ToneSlack}, {"falling sweep", 141, SpanSlack},
    {"falling sweep below 1000 Hz", 18, ToneSlack},
};
constexpr size_t FigureCount = sizeof Figures / sizeof Figures[0];

// Index of each cue's first stamp; each ends on the stamp before the next one.
constexpr size_t FirstClick = 0, SecondClick = 12, Chime = 24, Rising = 28, Falling = 89, StampCount = 150;
constexpr double LowTones = 950;  // below 1000 Hz, the one place where the sweeps differ

double Between(const std::vector<Stamp>& stamps, size_t from, size_t to) {
  return static_cast<double>(stamps[to].atMicros - stamps[from].atMicros) / 1000.0;
}

double LowTime(const std::vector<Stamp>& stamps, size_t first, size_t last) {
  double total = 0;
  for (size_t i = first; i < last; ++i)
    if (stamps[i].hertz < LowTones) total += Between(stamps, i, i + 1);
  return total;
}

double LowTime(const std::vector<ToneSegment>& segments) {
  double total = 0;
  for (const ToneSegment& segment : segments)
    if (segment.hertz < LowTones) total += segment.lengthMillis;
  return total;
}

std::vector<double> StampFigures(const std::vector<Stamp>& stamps) {
  auto click = [&](size_t first) {
    return std::vector<double>{Between(stamps, first, first + 11), Between(stamps, first + 9, first + 10),
                               Between(stamps, first + 10, first + 11)};
  };
  std::vector<double> figures = click(FirstClick);
  figures.push_back(Between(stamps, FirstClick + 11, SecondClick));
  for (double figure : click(SecondClick)) figures.push_back(figure);
  figures.push_back(Between(stamps, Chime, Chime + 3));
  for (size_t note = 0; note < 3; ++note) figures.push_back(Between(stamps, Chime + note, Chime + note + 1));
  figures.push_back(Between(stamps, Rising, Rising + 60));
  figures.push_back(LowTime(stamps, Rising, Rising + 60));
  figures.push_back(Between(stamps, Falling, Falling + 60));
  figures.push_back(LowTime(stamps, Falling, Falling + 60));
  return figures;
}

void ExpectHertz(const ToneSegment& segment, double hertz) { EXPECT_NEAR(segment.hertz, hertz, hertz * 0.01); }

// The same figures measured in the sound; empty (with a failure) if its shape is wrong.
std::vector<double> SoundFigures(const AudioClip& clip) {
  std::vector<SoundSpan> spans = FindSoundSpans(clip, 10);
  EXPECT_EQ(spans.size(), 5u) << "a sound for each cue";
  if (spans.size() != 5) return {};
  std::vector<std::vector<ToneSegment>> tones;
  for (const SoundSpan& span : spans) tones.push_back(FindToneSegments(clip, span));
  std::vector<double> figures;
  for (size_t click = 0; click < 2; ++click) {
    // Before the 3000 Hz burst, the instant tones leave at most a sample or two.
    const std::vector<ToneSegment>& segments = tones[click];
    EXPECT_GE(segments.size(), 2u);
    if (segments.size() < 2) return {};
    const ToneSegment& burst = segments[segments.size() - 2];
    ExpectHertz(burst, 3000);
    ExpectHertz(segments.back(), 50);
    figures.insert(figures.end(), {spans[click].lengthMillis, burst.lengthMillis, segments.back().lengthMillis});
    if (click == 0) figures.push_back(spans[1].startMillis - spans[0].startMillis - spans[0].lengthMillis);
  }
  EXPECT_EQ(tones[2].size(), 3u) << "three notes in the chime";
  if (tones[2].size() != 3) return {};
  figures.push_back(spans[2].lengthMillis);
  double hertz = 1000;  // each note an octave above the one before
  for (const ToneSegment& note : tones[2]) {
    ExpectHertz(note, hertz);
    figures.push_back(note.lengthMillis);
    hertz *= 2;
  }
  figures.insert(figures.end(), {spans[3].lengthMillis, LowTime(tones[3]), spans[4].lengthMillis, LowTime(tones[4])});
  EXPECT_LT(tones[3].front().hertz, 300) << "the rising sweep starts low";
  EXPECT_GT(tones[3].back().hertz, 5000) << "and ends high";
  EXPECT_GT(tones[4].front().hertz, 5000) << "the falling sweep starts high";
  EXPECT_LT(tones[4].back().hertz, 300) << "and ends low";
  return figures;
}

}  // namespace

void StampRecorder::Tone(long long atMicros, int hertz) {
  stamps_.push_back({atMicros, hertz});
  output_->Tone(atMicros, hertz);
}

void StampRecorder::Close() { output_->Close(); }

std::vector<Stamp> PlayEveryCue(console::SoundOutput* output) {
  StampRecorder recorder(output);
  console::InstallBackend(nullptr);  // the stand-in backend sleeps on the real clock
  console::InstallSoundOutput(&recorder);
  toolkit::SetToolkitStartValues();
  toolkit::KeyClick();
  console::Pause(30);
  toolkit::KeyClick();
  console::Pause(100);
  toolkit::FoundChime();
  console::Pause(100);
  toolkit::RisingSweep();
  console::Pause(100);
  toolkit::FallingSweep();
  recorder.Close();
  console::InstallSoundOutput(nullptr);
  return recorder.stamps();
}

void ExpectEveryCue(const char* output, double toleranceMillis, const std::function<CueRun()>& play) {
  // For each length, the one stamped in a run that came closest to it; and the run that
  // kept the most lengths, whose sound is checked.
  std::vector<double> closest(FigureCount, HUGE_VAL);
  auto keeps = [&](size_t figure, double millis) {
    return std::fabs(millis - Figures[figure].nominalMillis) <= toleranceMillis;
  };
  auto everyLengthKept = [&] {
    for (size_t i = 0; i < FigureCount; ++i)
      if (!keeps(i, closest[i])) return false;
    return true;
  };
  CueRun steadiest;
  size_t steadiestKept = 0;
  int runs = 0;
  while (runs < MostRuns && !everyLengthKept()) {
    CueRun run = play();
    ++runs;
    size_t kept = 0;
    if (run.stamps.size() == StampCount) {
      std::vector<double> stamped = StampFigures(run.stamps);
      for (size_t i = 0; i < FigureCount; ++i) {
        if (std::fabs(stamped[i] - Figures[i].nominalMillis) < std::fabs(closest[i] - Figures[i].nominalMillis))
          closest[i] = stamped[i];
        if (keeps(i, stamped[i])) ++kept;
      }
    }
    if (runs == 1 || kept > steadiestKept) {
      steadiest = std::move(run);
      steadiestKept = kept;
    }
  }
  for (size_t i = 0; i < FigureCount; ++i)
    EXPECT_NEAR(closest[i], Figures[i].nominalMillis, toleranceMillis)
        << Figures[i].name << ": the clock kept this length in none of " << runs << " runs";

  const AudioClip& clip = steadiest.clip;
  const std::vector<Stamp>& stamps = steadiest.stamps;
  EXPECT_EQ(clip.sampleRate, 48000);
  ASSERT_EQ(stamps.size(), StampCount);
  std::vector<double> stamped = StampFigures(stamps);
  std::vector<double> heard = SoundFigures(clip);
  if (heard.size() != FigureCount) return;
  std::string measured =
      std::string("lengths from ") + output + " (" + std::to_string(runs) + (runs == 1 ? " run" : " runs") + "), ms:";
  for (size_t i = 0; i < FigureCount; ++i) {
    EXPECT_NEAR(heard[i], stamped[i], Figures[i].slackMillis) << Figures[i].name << " as heard and as stamped";
    char figure[80];
    std::snprintf(figure, sizeof figure, " %s %.3f;", Figures[i].name, heard[i]);
    measured += figure;
  }
  std::printf("%s\n", measured.c_str());
}

}  // namespace testing_support
