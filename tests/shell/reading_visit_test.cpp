// A chapter visit from the menu and back: the chapter shown, the menu again on the same
// entry, keys typed while leaving thrown away, and what the visit changed kept.
#include <gtest/gtest.h>

#include <string>

#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::MarkedEntry;
using testing_support::NumberedLines;
using testing_support::RunProgram;
using testing_support::RunReaderToEnd;
using testing_support::ScreenDump;
using testing_support::ShowsTitleScreen;
using testing_support::TrimmedRow;

// Follows a reader from the menu into a chapter and back, using timed bursts of keys, and checks
// what survives the trip. The marked entry, the chosen colours and the sound switch must carry
// over, while keys typed ahead must not. Bursts are spaced apart because leaving a chapter
// discards waiting keys, so a key meant for the menu has to arrive later.
const std::string Down("\0P", 2);

class ReadingVisit : public ::testing::Test {
 protected:
  BookFolder folder;
  void SetUp() override {
    BookLayout layout;
    layout.chapters = {"First", "Second", "Capitals"};
    // The capitals are deliberate: only book.cfg in small letters is written, and the third entry
    // must still find it.
    layout.fileNames = {"first.txt", "second.txt", "BOOK.CFG"};
    folder.Write("book.cfg", ConfigText(layout));
    folder.Write("first.txt", NumberedLines("first", 30));
    folder.Write("second.txt", NumberedLines("second", 2000));
  }
};

TEST_F(ReadingVisit, TheChosenChapterIsShown) {
  EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "second 1") << ScreenDump();
  EXPECT_EQ(TrimmedRow(24), "second 24");
}

TEST_F(ReadingVisit, LeavingReturnsToTheSameEntryAndDiscardsKeysTypedAhead) {
  // Had the keys after Esc reached the menu, they would have moved from entry 2 to 4, QUIT, and
  // ended the run with 0.
  EXPECT_EQ(RunProgram({{0, Down + "\r"}, {1000, "\x1b" + Down + Down + "\r"}}), KeysRanOut);
  EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
  EXPECT_EQ(MarkedEntry(), 2);
  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
  EXPECT_EQ(toolkit::chapterFile.descriptor, -1);
}

TEST_F(ReadingVisit, ColoursChosenWhileReadingShowOnTheTitleScreen) {
  // Right arrow: page background + 1, from blue (1) to green (2).
  EXPECT_EQ(RunProgram({{0, "\r"}, {1000, std::string("\0M", 2) + "\x1b"}}), KeysRanOut);
  ASSERT_TRUE(ShowsTitleScreen()) << ScreenDump();
  EXPECT_EQ(toolkit::textBack, 2);
  // The variable alone would not prove a redraw, so two separate cells of the title screen are
  // checked for the new background.
  EXPECT_EQ(console::CellAt(1, 1).background(), 2);
  EXPECT_EQ(console::CellAt(5, 22).background(), 2);
}

TEST_F(ReadingVisit, AChapterNamedBookCfgInCapitalsIsShownAsAChapter) {
  EXPECT_EQ(RunProgram({{0, Down + Down + "\r"}}), KeysRanOut);
  // This is text from book.cfg itself. The small-letter spelling brings the menu straight back
  // instead, so the case of the name decides which happens.
  EXPECT_EQ(TrimmedRow(1), "A Test Book") << ScreenDump();
}

TEST_F(ReadingVisit, SoundSwitchedOnWhileReadingIsHeardAtExit) {
  BookLayout layout;
  layout.sound = "no sound";
  layout.chapters = {"First"};
  layout.fileNames = {"first.txt"};
  // Replaces the book.cfg from SetUp, leaving a single chapter and the sound off at the start. A
  // recorded tone can therefore only come from after the T.
  folder.Write("book.cfg", ConfigText(layout));
  EXPECT_EQ(RunProgram({{0, "\r"}, {1000, "T\x1b"}, {2000, "\x1b"}}), 0);
  EXPECT_FALSE(console::headless::Tones().empty());
  EXPECT_TRUE(toolkit::soundOn);
}

TEST_F(ReadingVisit, AFailingPrinterLeavesTheExitStatusAlone) {
  console::headless::Start();
  // The failure has to be set after Start and before the run, which is why the keys are queued by
  // hand here instead of through RunProgram.
  console::headless::FailPrinter("The printer is switched off.");
  // Into the chapter, print (fails), close the report, back to the menu, QUIT.
  console::headless::AddKeys(0, "\r");
  console::headless::AddKeys(1000, "PY");
  console::headless::AddKeys(2000, "x");
  console::headless::AddKeys(3000, "\x1b");
  // The menu comes back on entry 1, and three Downs lead past the three chapters to QUIT at entry
  // 4.
  console::headless::AddKeys(4000, Down + Down + Down + "\r");
  EXPECT_EQ(RunReaderToEnd(), 0);
}

}  // namespace
