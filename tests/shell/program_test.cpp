// Start-up, the main loop and the orderly exit, over whole runs of the reader.
#include "shell/program.h"
#include "shell/quit_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::MarkedEntry;
using testing_support::NumberedChapters;
using testing_support::RunProgram;
using testing_support::ScreenDump;
using testing_support::ShowsTitleScreen;

// Plays whole sessions of the reader from scripted keys and checks the exit status, the final
// screen, the menu state and the exact sequence of tones. Expected tones are obtained by playing
// the real cues first, then compared with those of the run. One test calls the exit routine
// directly, with a chapter file already open. Console and toolkit state is global, so each check
// reads what the latest run or set-up left there.
const std::string Up("\0H", 2);
const std::string Down("\0P", 2);

std::vector<int> ToneHertz() {
  std::vector<int> hertz;
  for (const console::headless::ToneEvent& tone : console::headless::Tones()) hertz.push_back(tone.hertz);
  return hertz;
}

// The tones of the cues played in this order, as the sound cues play them.
std::vector<int> CueTones(std::initializer_list<void (*)()> cues) {
  // Starting the console again begins a new recording, so call this before the run under test and
  // keep the returned copy; calling it afterwards would lose that run's tones.
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  for (void (*cue)() : cues) cue();
  return ToneHertz();
}

// The end screen: all blank, white on black, cursor top left, the whole screen the window.
void ExpectEndScreen() {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(console::CellAt(column, row).glyph, ' ') << column << "," << row;
      ASSERT_EQ(console::CellAt(column, row).attribute, 0x0F) << column << "," << row;
    }
  EXPECT_EQ(console::screen.cursorColumn, 1);
  EXPECT_EQ(console::screen.cursorRow, 1);
  int left, top, right, bottom;
  console::WindowBounds(left, top, right, bottom);
  // The edges are inclusive, hence the + 1: columns 1 to 80 give 80 - 1 + 1 = 80.
  EXPECT_EQ(right - left + 1, 80);
  EXPECT_EQ(bottom - top + 1, 25);
}

// The test framework builds a new fixture for each test, so no book carries over from one to the
// next.
class Program : public ::testing::Test {
 protected:
  BookFolder folder;
  void WriteBook(const BookLayout& layout) const { folder.Write("book.cfg", ConfigText(layout)); }
};

TEST_F(Program, QuitOrEscFromAnyEntryEndsWithStatusZeroAndAClearScreen) {
  WriteBook(NumberedChapters(3));
  // With three chapters QUIT is entry 4. Up from entry 1 wraps round to it, and three Downs reach
  // it as 1, 2, 3, 4. Esc must give menuChoice 4 as well, even when pressed on entry 1, 2 or 3.
  const std::string scripts[] = {"\x1b", Down + "\x1b", Up + Up + "\x1b", Up + "\r", Down + Down + Down + "\r"};
  for (const std::string& keys : scripts) {
    SCOPED_TRACE(ScreenDump());
    EXPECT_EQ(RunProgram({{0, keys}}), 0);
    EXPECT_EQ(toolkit::menuChoice, 4);
    ExpectEndScreen();
  }
}

TEST_F(Program, PlaysTheRisingSweepAtStartAndTheFallingSweepAtExit) {
  WriteBook(NumberedChapters(2));
  // The click in the middle belongs to the single Esc that ends the run.
  const std::vector<int> expected = CueTones({toolkit::RisingSweep, toolkit::KeyClick, toolkit::FallingSweep});
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(RunProgram({{0, "\x1b"}}), 0);
  EXPECT_EQ(ToneHertz(), expected);
}

TEST_F(Program, NoSoundSilencesBothSweeps) {
  BookLayout layout = NumberedChapters(2);
  layout.sound = "no sound";
  WriteBook(layout);
  // Down and Esc would each be a chance for a key click, so the empty recording covers more than
  // the sweeps.
  EXPECT_EQ(RunProgram({{0, Down + "\x1b"}}), 0);
  EXPECT_TRUE(console::headless::Tones().empty());
}

TEST_F(Program, RisingSweepIsHeardBeforeTheTitleScreenIsDrawn) {
  WriteBook(NumberedChapters(2));
  const std::vector<int> sweep = CueTones({toolkit::RisingSweep});
  // No keys are supplied, so the run halts at the menu's first wait and the recording holds the
  // sweep without a click.
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  EXPECT_EQ(ToneHertz(), sweep);
  EXPECT_TRUE(ShowsTitleScreen());
  EXPECT_EQ(MarkedEntry(), 1);
  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
}

TEST_F(Program, KeysTypedWhileAReportIsDismissedNeverReachTheMenu) {
  BookLayout layout = NumberedChapters(3);  // no chapter file exists
  WriteBook(layout);
  // The x closes the report and the rest must be dropped. If the menu received it, two Downs would
  // go from entry 2 to 4, QUIT, and Enter would end the run with 0 instead of KeysRanOut.
  EXPECT_EQ(RunProgram({{0, Down + "\r"}, {1000, "x" + Down + Down + "\r"}}), KeysRanOut);
  EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
  EXPECT_EQ(MarkedEntry(), 2);
  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
}

TEST_F(Program, QuitProgramClosesAnOpenChapterFile) {
  folder.Write("chapter.txt", "a line\r\n");
  // QuitProgram is called without a run around it, so the console and the toolkit values have to
  // be set up by hand first.
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
  // On the headless console the end of the program arrives as an exception carrying the status;
  // catching it lets the test go on to inspect the closed file and the screen.
  try {
    shell::QuitProgram();
  } catch (const console::headless::ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_EQ(toolkit::chapterFile.descriptor, -1);
  ExpectEndScreen();
}

}  // namespace
