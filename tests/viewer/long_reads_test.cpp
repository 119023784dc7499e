// Reads that take long: a Page Up that rereads a long chapter from its start, End through
// one, and lines without end (a sparse file of NUL bytes) in a chapter, in book.cfg and
// while printing. The screen is pushed once a frame while they run, showing what the
// program has drawn, and a break request ends the program in the middle of them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using testing_support::TrimmedRow;

constexpr long long EndlessBytes = 64LL << 20;  // read in a moment, yet many blocks

// Makes name a file of size NUL bytes after the given start, without writing them.
void WriteSparse(const testing_support::BookFolder& folder, const std::string& name, const std::string& start,
                 long long size) {
  folder.Write(name, start);
  ASSERT_EQ(truncate(name.c_str(), static_cast<off_t>(start.size()) + size), 0);
}

long long ChapterFilePlace() { return console::PlaceOf(toolkit::chapterFile).offset; }

class LongReads : public ::testing::Test {
 protected:
  void SetUp() override {
    StartProgram();
    toolkit::soundOn = false;
  }
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  testing_support::BookFolder folder;
};

struct Shown {
  std::string status;
  std::string bottom;  // row 24
  int current;
};

TEST_F(LongReads, PageUpThatRereadsTheChapterShowsTheNewPageAndTheLoadingMessageMeanwhile) {
  const long long chapterLines = 200000;
  OpenNumberedChapter(folder, chapterLines);
  // End, then Page Up to slot 24 of the last window: the window moves back.
  std::vector<std::string> commands{std::string(End)};
  for (int k = 0; k < 20; ++k) commands.emplace_back(PageUp);
  ScriptCommands(commands);
  WatchingBackend watch;
  watch.microsPerClockReading = 2000;
  std::vector<Shown> shown;
  watch.atPresent = [&shown] { shown.push_back({StatusRow(), TrimmedRow(24), viewer::current}); };
  EXPECT_THROW(viewer::ViewChapter(), console::headless::ScriptExhausted);
  ASSERT_LT(viewer::fileLineMark, chapterLines) << "the window moved back";

  // While the window was reread, current was still the slot the page ends on before the
  // move, and the page on the screen already the new one.
  bool seen = false;
  for (const Shown& s : shown)
    if (s.current < 25 && s.status == std::string("*") + LoadingText && s.bottom.rfind("line ", 0) == 0) seen = true;
  EXPECT_TRUE(seen) << "no push of the new page with the loading message while the chapter was reread";
}

TEST_F(LongReads, EndShowsTheLoadingMessageWhileItReads) {
  OpenNumberedChapter(folder, 200000);
  ScriptCommands({std::string(End)});
  WatchingBackend watch;
  watch.microsPerClockReading = 2000;
  int loadingWhileReading = 0;
  watch.atPresent = [&] {
    if (viewer::moreAfter && StatusRow() == std::string("*") + LoadingText) ++loadingWhileReading;
  };
  EXPECT_THROW(viewer::ViewChapter(), console::headless::ScriptExhausted);
  EXPECT_FALSE(viewer::moreAfter);
  EXPECT_GE(loadingWhileReading, 1);
}

// The program ended with the break status before the whole of the file was read.
void ExpectBrokenOffInTheRead(const std::function<void()>& run, long long fileSize) {
  try {
    run();
    ADD_FAILURE() << "the program went on";
  } catch (const console::headless::ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 255);
  }
  EXPECT_LT(ChapterFilePlace(), fileSize / 2) << "the read went on to the end";
}

TEST_F(LongReads, ABreakEndsTheReadOfAnEndlessFirstLine) {
  WriteSparse(folder, "chapter.txt", "", EndlessBytes);
  ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
  viewer::showWhileLoading = true;
  WatchingBackend watch;
  watch.microsPerClockReading = 1000;
  watch.breakAtClockReading = 100;
  ExpectBrokenOffInTheRead([] { viewer::ViewChapter(); }, EndlessBytes);
  ASSERT_FALSE(watch.statusRowAtPresent.empty()) << "the screen was pushed while the line was read";
  EXPECT_EQ(watch.statusRowAtPresent.back(), std::string("*") + LoadingText);
}

TEST_F(LongReads, ABreakEndsTheReadOfAnEndlessBookConfiguration) {
  WriteSparse(folder, "book.cfg", "", EndlessBytes);
  console::headless::Start();
  WatchingBackend watch;
  watch.microsPerClockReading = 1000;
  watch.breakAtClockReading = 100;
  EXPECT_EQ(testing_support::RunReaderToEnd(), 255);
  EXPECT_LT(ChapterFilePlace(), EndlessBytes / 2) << "the read went on to the end";
}

TEST_F(LongReads, ABreakEndsPrintingAnEndlessLineAndTheClearedPageShowsMeanwhile) {
  WriteSparse(folder, "chapter.txt", testing_support::NumberedLines("line", 400), EndlessBytes);
  ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
  viewer::showWhileLoading = true;
  ScriptCommands({"p", "y"});
  WatchingBackend watch;
  int waits = 0;
  // From the answer to the print question on, the work takes time and a break comes.
  watch.beforeKey = [&watch, &waits] {
    if (++waits == 2) {
      watch.microsPerClockReading = 1000;
      watch.breakAtClockReading = watch.clockReadings + 100;
    }
  };
  bool clearedPageShown = false;
  watch.atPresent = [&clearedPageShown, &watch] {
    if (watch.microsPerClockReading == 0) return;
    bool blank = true;
    for (int row = 1; row <= 24; ++row) blank = blank && TrimmedRow(row).empty();
    clearedPageShown = clearedPageShown || blank;
  };
  ExpectBrokenOffInTheRead([] { viewer::ViewChapter(); }, EndlessBytes);
  EXPECT_TRUE(clearedPageShown) << "the print question stayed on the screen";
}

}  // namespace
