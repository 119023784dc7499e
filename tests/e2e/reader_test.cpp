// The reader end to end in a real terminal: the sample book's title screen in its glyphs
// and colours, moving in the menu, reading the long chapter from its first page to its
// last and back, the way out with the terminal as it was found, and the report of a
// missing book.cfg.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/reader_session.h"
#include "tests/e2e/sample_title_screen.h"
#include "tests/support/program_paths.h"

namespace {

using enum e2e::TerminalColour;
using e2e::CellAt;
using e2e::Looks;
using e2e::PaneCell;
using e2e::PaneCells;
using e2e::ReaderRun;
using e2e::TmuxSession;


// The menu of the sample book: six chapters and QUIT, entry k on row 3 + k from column 48.
constexpr int MenuTopRow = 3;
constexpr int EntryColumn = 48;
constexpr int Entries = 7;
constexpr int AlmanacEntry = 5;

// The one entry drawn highlighted: its marker cell black on black and the rest light
// cyan on black, while every other entry is black on cyan. 0 unless exactly one is.
int HighlightedEntry(const PaneCells& cells) {
  int highlighted = 0;
  for (int k = 1; k <= Entries; ++k) {
    const int row = MenuTopRow + k;
    bool lit = Looks(CellAt(cells, EntryColumn, row), Black, Black);
    bool plain = Looks(CellAt(cells, EntryColumn, row), Black, Cyan);
    for (int column = EntryColumn + 1; column < EntryColumn + 28; ++column) {
      lit = lit && Looks(CellAt(cells, column, row), LightCyan, Black);
      plain = plain && Looks(CellAt(cells, column, row), Black, Cyan);
    }
    if (!lit && !plain) return 0;
    if (lit && highlighted != 0) return 0;
    if (lit) highlighted = k;
  }
  return highlighted;
}

void ExpectTitleScreenColours(const PaneCells& cells) {
  EXPECT_TRUE(Looks(CellAt(cells, 1, 1), White, Blue)) << "the screen is cleared to blue";
  EXPECT_TRUE(Looks(CellAt(cells, 80, 25), White, Blue));
  // The instruction frame and its text: white on blue.
  for (int column : {3, 20, 39}) EXPECT_TRUE(Looks(CellAt(cells, column, 21), White, Blue)) << column;
  EXPECT_TRUE(Looks(CellAt(cells, 3, 22), White, Blue));
  EXPECT_TRUE(Looks(CellAt(cells, 5, 22), White, Blue));
  EXPECT_TRUE(Looks(CellAt(cells, 39, 23), White, Blue));
  // The title box: light green frame, black title on cyan, a black shadow.
  for (auto [column, row] : {std::pair{3, 3}, {20, 3}, {39, 3}, {3, 7}, {39, 7}, {3, 11}, {39, 11}})
    EXPECT_TRUE(Looks(CellAt(cells, column, row), LightGreen, Cyan)) << column << "," << row;
  EXPECT_TRUE(Looks(CellAt(cells, 8, 5), Black, Cyan)) << "N of the title";
  EXPECT_TRUE(Looks(CellAt(cells, 4, 4), Black, Cyan)) << "inside the box";
  for (int row = 4; row <= 12; ++row) EXPECT_TRUE(Looks(CellAt(cells, 2, row), Black, Cyan)) << "shadow row " << row;
  for (int column = 2; column <= 38; ++column)
    EXPECT_TRUE(Looks(CellAt(cells, column, 12), Black, Cyan)) << "shadow column " << column;
  // The menu box: the same frame and shadow, the first entry highlighted.
  for (auto [column, row] : {std::pair{47, 3}, {76, 3}, {47, 7}, {76, 10}, {47, 11}, {76, 11}})
    EXPECT_TRUE(Looks(CellAt(cells, column, row), LightGreen, Cyan)) << column << "," << row;
  for (int row = 4; row <= 12; ++row) EXPECT_TRUE(Looks(CellAt(cells, 46, row), Black, Cyan)) << "shadow row " << row;
  EXPECT_TRUE(Looks(CellAt(cells, 75, 12), Black, Cyan));
  EXPECT_EQ(HighlightedEntry(cells), 1);
}

// After folio has gone: status 0, line mode and echo back, the normal screen with the
// cursor shown, and nothing of the reader's screens left, in text or in colour.
void ExpectLeftAsFound(ReaderRun& run) {
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding();
  ASSERT_TRUE(ending.has_value()) << run.Dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(ending->modes, "icanon echo") << "stty shows the modes left behind";
  EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  for (const std::string& row : ending->rows) EXPECT_EQ(e2e::Trimmed(row), "");
  int coloured = 0;
  for (const std::vector<PaneCell>& row : run.session.Cells(true))
    for (const PaneCell& cell : row)
      if (cell.foreground != -1 || cell.background != -1 || cell.bold || cell.blink || cell.reverse) ++coloured;
  EXPECT_EQ(coloured, 0) << "cells left in colour";
  EXPECT_EQ(run.Errors(), "");
}

TEST(ReaderTest, ReadsTheLongChapterFromTheMenuAndLeavesTheTerminalAsFound) {
  ASSERT_EQ(testing_support::MissingProgramPaths(), "");
  const std::vector<std::string> almanac = e2e::FileLines(e2e::SampleBookFolder() + "/almanac.txt");
  ASSERT_GT(almanac.size(), 400u) << "the long chapter spans more than one line window";
  ReaderRun run;
  run.Start(e2e::SampleBookFolder());

  ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
      << run.Dump();
  ExpectTitleScreenColours(run.session.Cells());

  // The arrows move the highlight and wrap at both ends.
  const std::pair<const char*, int> moves[] = {{"Up", 7},   {"Down", 1}, {"Down", 2},
                                               {"Down", 3}, {"Down", 4}, {"Down", 5}};
  for (const auto& [key, entry] : moves) {
    run.session.SendKeys({key});
    const int wanted = entry;  // clang before 16 captures no structured binding in a lambda
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return HighlightedEntry(run.session.Cells()) == wanted; }))
        << key << " to entry " << entry << "\n"
        << run.Dump();
  }
  EXPECT_EQ(run.Screen(), e2e::sampleTitleScreen);

  // The first page, then the last and the first again, each with the status line.
  run.session.SendKeys({"Enter"});
  const std::vector<std::string> firstPage = e2e::ReadingScreen(almanac, 1);
  const std::vector<std::string> lastPage = e2e::ReadingScreen(almanac, almanac.size() - 23);
  ASSERT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) { return rows == firstPage; })) << run.Dump();
  PaneCells cells = run.session.Cells();
  EXPECT_TRUE(Looks(CellAt(cells, 1, 1), White, Blue)) << "the page: white on blue";
  EXPECT_TRUE(Looks(CellAt(cells, 80, 24), White, Blue));
  for (int column : {1, 6, 80}) EXPECT_TRUE(Looks(CellAt(cells, column, 25), Black, Cyan)) << "status " << column;

  run.session.SendKeys({"End"});
  EXPECT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) { return rows == lastPage; })) << run.Dump();
  run.session.SendKeys({"Home"});
  EXPECT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) { return rows == firstPage; })) << run.Dump();

  // Esc goes back to the menu on the chapter just read, and Esc there ends the program.
  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
      << run.Dump();
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return HighlightedEntry(run.session.Cells()) == AlmanacEntry; }))
      << run.Dump();
  run.session.SendKeys({"Escape"});
  ExpectLeftAsFound(run);
}

// Alt with a key, as the terminal sends it, is the PC's extended key: Alt+F9 and Alt+F1
// move the menu's highlight like Down and Up (their scan codes upper-case to 80 and
// 72), and Alt+X does nothing, neither on the menu nor in a chapter, where Esc would end
// the program or leave the chapter.
TEST(ReaderTest, AltKeysAreThePcsExtendedKeysOnTheMenuAndInAChapter) {
  const std::vector<std::string> almanac = e2e::FileLines(e2e::SampleBookFolder() + "/almanac.txt");
  ReaderRun run;
  run.Start(e2e::SampleBookFolder());
  ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
      << run.Dump();
  const std::pair<const char*, int> moves[] = {{"M-F1", 7}, {"M-F9", 1}, {"M-x", 1},  {"M-F9", 2},
                                               {"M-X", 2},  {"M-F9", 3}, {"M-F9", 4}, {"M-F9", AlmanacEntry}};
  for (const auto& [key, entry] : moves) {
    run.session.SendKeys({key});
    const int wanted = entry;  // clang before 16 captures no structured binding in a lambda
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return HighlightedEntry(run.session.Cells()) == wanted; }))
        << key << " to entry " << entry << "\n"
        << run.Dump();
  }
  run.session.SendKeys({"Enter"});
  ASSERT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) {
    return rows == e2e::ReadingScreen(almanac, 1);
  })) << run.Dump();
  run.session.SendKeys({"M-x"});
  run.session.SendKeys({"Down"});
  EXPECT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) {
    return rows == e2e::ReadingScreen(almanac, 2);
  })) << run.Dump();
  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
      << run.Dump();
  run.session.SendKeys({"Escape"});
  ExpectLeftAsFound(run);
}

TEST(ReaderTest, ReportsAMissingBookConfigAndEndsWithStatusZero) {
  ASSERT_EQ(testing_support::MissingProgramPaths(), "");
  ReaderRun run;
  const std::string empty = run.folder() + "/empty";
  std::filesystem::create_directory(empty);
  run.Start(empty);

  std::vector<std::string> report(25);
  report[1] = "Cannot find file BOOK.CFG, which is essential.";
  report[2] = "Press any key to return to DOS";
  ASSERT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) { return rows == report; })) << run.Dump();
  PaneCells cells = run.session.Cells();
  for (auto [column, row] : {std::pair{1, 1}, {1, 2}, {46, 2}, {30, 3}, {80, 25}})
    EXPECT_TRUE(Looks(CellAt(cells, column, row), White, Black)) << column << "," << row;

  run.session.SendKeys({"Enter"});
  ExpectLeftAsFound(run);
}

}  // namespace
