// Opening the book's files: the reports of an unreadable chapter and of a missing book.cfg.
#include "shell/open_book_file.h"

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
using testing_support::RunProgram;
using testing_support::ScreenDump;
using testing_support::ShowsTitleScreen;
using testing_support::TrimmedRow;

// Runs the reader on scripted keys in a temporary book folder, then checks what the run left
// behind: screen cells, cursor, menu state and recorded tones. A run whose script is used up while
// the program waits for a key gives KeysRanOut, so a report or menu is examined just as the user
// would see it. Chapter failures are reached through the menu, the missing book.cfg at start-up.
// The length 2 passed for the key constant matters: without it the string would end at its leading
// zero byte.
const std::string Down("\0P", 2);

// Keeps the pitches in playing order and drops the rest of each event, so two runs compare equal
// whatever the timing of their tones.
std::vector<int> ToneHertz() {
  std::vector<int> hertz;
  for (const console::headless::ToneEvent& tone : console::headless::Tones()) hertz.push_back(tone.hertz);
  return hertz;
}

// A fatal assertion leaves only this helper, at the first wrong cell, which spares up to 2000
// failure messages; the calling test carries on.
void ExpectEveryCell(console::Byte attribute) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console::CellAt(column, row).attribute, attribute) << column << "," << row;
}

// Two chapters: "present.txt" exists, the second's file is whatever the test names.
BookLayout TwoChapters(const std::string& secondName) {
  // Names and files pair up by position, so Down and Enter from the first entry open secondName.
  BookLayout layout;
  layout.chapters = {"Present", "Absent"};
  layout.fileNames = {"present.txt", secondName};
  return layout;
}

TEST(OpenBookFile, ReportsAnUnreadableChapterInTheTextColours) {
  BookFolder folder;
  folder.Write("book.cfg", ConfigText(TwoChapters("missing.txt")));
  EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
  // The cursor check below depends on the blank fifth line: five finished lines leave the cursor
  // at column 1 of row 6.
  const std::vector<std::string> rows = {"CANNOT READ FILE: missing.txt", "", "Perhaps it is missing or misplaced.",
                                         "Press any key to return to menu.", ""};
  int row = 0;
  for (const std::string& expected : rows) EXPECT_EQ(TrimmedRow(++row), expected) << ScreenDump();
  ExpectEveryCell(0x1F);  // textFore 15 on textBack 1
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 6);
}

TEST(OpenBookFile, ShowsTheWholeNameOrNoneAfterTheReportText) {
  struct NameCase {
    std::string name;
    std::string row;
  };
  // The first name fills the 8+3 pattern exactly. The empty name leaves nothing after the colon
  // once the row is trimmed, and the path must appear as written, with "sub/.." not resolved.
  const NameCase cases[] = {{"twelve12.txt", "CANNOT READ FILE: twelve12.txt"},
                            {"", "CANNOT READ FILE:"},
                            {"sub/../x.txt", "CANNOT READ FILE: sub/../x.txt"},
                            // control bytes are shown as their glyphs, so the rows stay put
                            {"a\nb\bc.txt", "CANNOT READ FILE: a\nb\bc.txt"}};
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    BookFolder folder;
    folder.Write("book.cfg", ConfigText(TwoChapters(c.name)));
    EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
    EXPECT_EQ(TrimmedRow(1), c.row);
  }
}

TEST(OpenBookFile, AnyKeyReturnsToTheMenuOnTheSameEntry) {
  // Each key would betray itself if it leaked into the menu: Enter would open the report again,
  // Esc would end the run with 0, and Up or Down would move the mark off entry 2. The keys
  // starting with a zero byte must be consumed as a pair.
  const std::string keys[] = {"x", "\r", "\x1b", std::string("\0H", 2), Down, std::string("\0;", 2)};
  for (const std::string& key : keys) {
    SCOPED_TRACE("dismissed by byte " + std::to_string(static_cast<unsigned char>(key[0])));
    BookFolder folder;
    folder.Write("book.cfg", ConfigText(TwoChapters("missing.txt")));
    // The dismissing key comes in a later burst of its own, so it meets the report and not the
    // menu.
    EXPECT_EQ(RunProgram({{0, Down + "\r"}, {1000, key}}), KeysRanOut);
    EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
    EXPECT_EQ(MarkedEntry(), 2);
    EXPECT_EQ(toolkit::menuChoice, 2);
    EXPECT_EQ(toolkit::chapterFile.descriptor, -1);
  }
}

TEST(OpenBookFile, AChapterNamedBookCfgBringsTheMenuStraightBack) {
  BookFolder folder;
  folder.Write("book.cfg", ConfigText(TwoChapters("book.cfg")));
  // No second burst is given: if a report or a page waited for a key here, the run would stop
  // there and the title screen check would fail.
  EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
  EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
  EXPECT_EQ(MarkedEntry(), 2);
  EXPECT_EQ(toolkit::chapterFile.descriptor, -1);
}

TEST(OpenBookFile, AMissingBookCfgIsReportedWhiteOnBlack) {
  BookFolder folder;
  // With an empty script the run stops at its first wait for a key, which is the report's.
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(TrimmedRow(2), "Cannot find file BOOK.CFG, which is essential.");
  EXPECT_EQ(TrimmedRow(3), "Press any key to return to DOS");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(TrimmedRow(row), "") << row;
  ExpectEveryCell(0x0F);
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 4);
  EXPECT_TRUE(console::headless::Tones().empty());  // the rising sweep comes after book.cfg
}

TEST(OpenBookFile, AMissingBookCfgEndsWithTheFallingSweepAndStatusZero) {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  toolkit::FallingSweep();
  // The reference must be copied before RunProgram, whose own tones are the ones recorded
  // afterwards. An empty reference would match a silent run, hence the assertion that follows.
  const std::vector<int> fallingSweep = ToneHertz();
  ASSERT_FALSE(fallingSweep.empty());

  BookFolder folder;
  EXPECT_EQ(RunProgram({{0, std::string("\0P", 2)}}), 0);
  // Equality, not mere presence, rules out a rising sweep or a key click on this path.
  EXPECT_EQ(ToneHertz(), fallingSweep);
  // Row 2 held the report's message, so a blank row shows that the exit cleared it.
  EXPECT_EQ(TrimmedRow(2), "");
  ExpectEveryCell(0x0F);
}

}  // namespace
