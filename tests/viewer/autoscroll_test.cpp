// Autoscroll on the virtual clock: the nine speeds, a digit changing the speed within a
// pause, any other key stopping it, scrolling past the chapter's end, the window moving
// on at slot 375 without a jump in the page, and an empty chapter.
#include "viewer/autoscroll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using testing_support::TrimmedRow;

constexpr long long ClickMillis = 23;

// Notes the page's top and bottom rows and row 25 each time the screen is presented.
class PageRecorder final : public console::ConsoleBackend {
 public:
  struct Shot {
    long long atMillis;
    std::string top, bottom, status;
  };
  PageRecorder() : inner_(console::Backend()), firstBottom_(TrimmedRow(24)) { console::InstallBackend(this); }
  ~PageRecorder() override { console::InstallBackend(&inner_); }
  PageRecorder(const PageRecorder&) = delete;
  PageRecorder& operator=(const PageRecorder&) = delete;

  void Present(const console::ScreenModel& model) override {
    shots.push_back({inner_.NowMicros() / 1000, TrimmedRow(1), TrimmedRow(24), StatusRow()});
    inner_.Present(model);
  }
  int ReadKeyBytes(console::Byte* out, int room, bool wait) override { return inner_.ReadKeyBytes(out, room, wait); }
  long long NowMicros() override { return inner_.NowMicros(); }
  void SleepUntil(long long deadlineMicros) override {
    ++waits;
    inner_.SleepUntil(deadlineMicros);
  }
  void WaitForKeyUntil(long long deadlineMicros) override {
    ++waits;
    inner_.WaitForKeyUntil(deadlineMicros);
  }
  void Restore() override { inner_.Restore(); }
  [[noreturn]] void Exit(int status) override;

  // The times at which the bottom row first showed a new text.
  std::vector<long long> NewBottomTimes() const {
    std::vector<long long> times;
    const std::string* before = &firstBottom_;
    for (const Shot& shot : shots) {
      if (shot.bottom != *before) times.push_back(shot.atMillis);
      before = &shot.bottom;
    }
    return times;
  }

  std::vector<Shot> shots;
  int waits = 0;  // sleeps and waits for a key

 private:
  console::ConsoleBackend& inner_;
  std::string firstBottom_;
};

void PageRecorder::Exit(int status) {
  inner_.Exit(status);
  std::abort();  // not reached: the headless backend throws
}

// The times at which a key click started.
std::vector<long long> ClickTimes() {
  std::vector<long long> times;
  for (const console::headless::ToneEvent& tone : console::headless::Tones())
    if (tone.hertz == 300) times.push_back(tone.atMillis);
  return times;
}

// Times start, start + step, ... (count of them).
std::vector<long long> Every(long long start, long long step, int count) {
  std::vector<long long> times;
  for (int k = 0; k < count; ++k) times.push_back(start + step * k);
  return times;
}

bool KeyLeftWaiting() { return console::KeyWaiting(); }

class AutoScrolling : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // Opens a numbered chapter, shows the page whose bottom line is slot bottom and starts
  // the recording there.
  void OpenAt(long long lines, int bottom) {
    chapterLines = lines;
    OpenNumberedChapter(folder, lines);
    viewer::LoadChapterStart();
    viewer::current = bottom;
    viewer::DrawPage();
    console::headless::ClearTones();
    start = console::headless::NowMillis();
    recorder = std::make_unique<PageRecorder>();
  }

  void Scroll(char digit) {
    toolkit::lastKey = static_cast<console::Byte>(digit);
    viewer::AutoScroll();
    recorder.reset();
  }

  testing_support::BookFolder folder;
  std::unique_ptr<PageRecorder> recorder;
  long long chapterLines = 0;
  long long start = 0;
};

// One wait a line, however short the pauses: the program wakes once a line interval,
// and once more for a key, at the end of the pause the key came in.
TEST_F(AutoScrolling, WaitsOnceALine) {
  toolkit::soundOn = false;
  OpenAt(1000, 24);
  const long long keyAt = start + 50 * 20 + 7;
  console::headless::AddKeys(keyAt, "x");
  toolkit::lastKey = '9';
  viewer::AutoScroll();
  EXPECT_EQ(console::headless::NowMillis(), start + 50 * 20 + 8);
  EXPECT_EQ(viewer::current, 24 + 51);
  EXPECT_LE(recorder->waits, 52);
  recorder.reset();
}

TEST_F(AutoScrolling, EachDigitScrollsAtItsSpeed) {
  const int delays[9] = {500, 250, 120, 60, 30, 15, 8, 4, 2};
  for (int speed = 1; speed <= 9; ++speed) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    int delay = delays[speed - 1];
    long long interval = 10 * delay + ClickMillis;
    StartProgram();
    OpenAt(1000, 24);
    // A key in the middle of the fifth pause of the third line.
    long long keyAt = start + 2 * interval + ClickMillis + 4 * delay + delay / 2;
    console::headless::AddKeys(keyAt, "x");
    Scroll(static_cast<char>('0' + speed));
    EXPECT_EQ(viewer::scrollDelay, delay);
    EXPECT_EQ(ClickTimes(), Every(start, interval, 3));
    EXPECT_EQ(console::headless::NowMillis(), start + 2 * interval + ClickMillis + 5 * delay)
        << "the key is noticed at the end of the pause it came in";
    EXPECT_EQ(viewer::current, 27);
    EXPECT_EQ(PageProblems(), "");
    EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
    EXPECT_FALSE(KeyLeftWaiting());
  }
}

TEST_F(AutoScrolling, WithoutSoundALineWaitsTenPausesOnly) {
  toolkit::soundOn = false;
  OpenAt(1000, 24);
  console::headless::AddKeys(start + 2 * 150 + 75, "x");
  auto* shots = recorder.get();
  toolkit::lastKey = '6';
  viewer::AutoScroll();
  EXPECT_EQ(shots->NewBottomTimes(), Every(start, 150, 3));
  EXPECT_TRUE(console::headless::Tones().empty());
  recorder.reset();
}

TEST_F(AutoScrolling, ADigitDuringAPauseChangesTheSpeed) {
  // Speed 1: pauses end at start + 23 + 500 k. The new digit is noticed at 1523, the
  // next line comes at once, and later lines every 10 x 30 + 23 ms.
  for (std::string_view digit : {"5"sv,
                                 "\0"
                                 "5"sv}) {
    SCOPED_TRACE(digit.size() == 1 ? "the digit 5" : "an extended key with scan code 53");
    StartProgram();
    OpenAt(1000, 24);
    console::headless::AddKeys(start + 1200, digit);
    console::headless::AddKeys(start + 1523 + 2 * 323 + 100, "x");
    Scroll('1');
    EXPECT_EQ(ClickTimes(), (std::vector<long long>{start, start + 1523, start + 1846, start + 2169}));
    EXPECT_EQ(viewer::scrollDelay, 30);
    EXPECT_EQ(viewer::current, 28);
    EXPECT_FALSE(KeyLeftWaiting());
  }
}

TEST_F(AutoScrolling, AnyOtherKeyStopsItAndIsThrownAway) {
  for (std::string_view key : {"x"sv, Down, Esc, "q"sv, PageDown}) {
    SCOPED_TRACE(testing::PrintToString(std::string(key)));
    StartProgram();
    OpenAt(1000, 24);
    console::headless::AddKeys(start + 43 + 30, key);  // during the second line
    Scroll('9');
    EXPECT_EQ(viewer::current, 26);
    EXPECT_EQ(PageProblems(), "") << "the page stays where scrolling stopped";
    EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
    EXPECT_FALSE(KeyLeftWaiting()) << "an extended key is read whole";
  }
}

TEST_F(AutoScrolling, TheStoppingKeyHasNoEffectInTheViewer) {
  // 9 at 1 s starts scrolling, Q at 2 s stops it without leaving, Down at 3 s moves on.
  chapterLines = 1000;
  OpenNumberedChapter(folder, chapterLines);
  ScriptCommands({"9", "Q", std::string(Down), std::string(Esc)});
  viewer::ViewChapter();
  // The 9 clicks first; lines then start every 43 ms from 1023 ms after its arrival, and
  // the Q arriving at 2000 ms is noticed after the line that started at 1969 ms.
  EXPECT_EQ(viewer::current, 24 + 23 + 1);
  EXPECT_EQ(ReadingProblems(chapterLines), "");
  EXPECT_THROW(console::ReadKey(), console::headless::ScriptExhausted) << "every key was read";
}

TEST_F(AutoScrolling, PastTheEndTheLastPageIsRedrawnAndClicks) {
  OpenAt(30, 24);
  console::headless::AddKeys(start + 20 * 43 + 30, "x");
  Scroll('9');
  EXPECT_EQ(ClickTimes(), Every(start, 43, 21));
  EXPECT_EQ(viewer::current, 30);
  EXPECT_EQ(TrimmedRow(1), LineText(7));
  EXPECT_EQ(TrimmedRow(24), LineText(30));
  EXPECT_EQ(ReadingProblems(30), "");
}

TEST_F(AutoScrolling, CrossingSlot375MovesTheWindowWithoutAJump) {
  OpenAt(1000, 370);
  console::headless::AddKeys(start + 10 * 43 + 30, "x");
  std::vector<PageRecorder::Shot> shots;
  toolkit::lastKey = '9';
  viewer::AutoScroll();
  shots = recorder->shots;
  recorder.reset();

  EXPECT_EQ(ClickTimes().size(), 11u);
  EXPECT_EQ(viewer::current, 81);
  EXPECT_TRUE(viewer::moreBefore);
  EXPECT_EQ(viewer::fileLineMark, 700);
  EXPECT_EQ(ReadingProblems(chapterLines), "");
  // Every presented page is whole and the bottom line goes up one by one.
  long long expected = 370;
  for (const PageRecorder::Shot& shot : shots) {
    if (shot.bottom != LineText(expected)) {
      EXPECT_EQ(shot.bottom, LineText(++expected));
    }
    EXPECT_EQ(shot.top, LineText(expected - 23));
    EXPECT_EQ(shot.status, StatusText);
  }
  EXPECT_EQ(expected, 381);
}

TEST_F(AutoScrolling, AnEmptyChapterStaysBlankWhileItClicks) {
  OpenAt(0, 0);
  console::headless::AddKeys(start + 5 * 43 + 30, "x");
  Scroll('9');
  EXPECT_EQ(ClickTimes(), Every(start, 43, 6));
  EXPECT_EQ(viewer::current, 0);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), "") << row;
}

}  // namespace
