// The reading commands end to end in a real terminal, on the sample book: a search with
// a hit and one that finds nothing, autoscroll started with a digit and stopped with
// another key, the help screen, and printing to a file, confirmed and aborted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/reader_session.h"
#include "tests/support/program_paths.h"

namespace {

using enum e2e::TerminalColour;
using e2e::CellAt;
using e2e::Looks;
using e2e::PaneCells;
using e2e::ReaderRun;
using e2e::ReadingScreen;
using Rows = std::vector<std::string>;

// Menu entries of the sample book.
constexpr int ReaderEntry = 1, HarbourEntry = 2, AlmanacEntry = 5;

bool WaitForRows(ReaderRun& run, const Rows& expected) {
  return run.WaitForScreen([&](const Rows& rows) { return rows == expected; });
}

// Starts the reader in book and opens the chapter of menu entry `entry`; true once its
// first page is up with the status line.
bool OpenChapter(ReaderRun& run, const std::string& book, int entry, const std::vector<std::string>& lines) {
  run.Start(book);
  if (!run.session.WaitForText("Use arrow keys to select chapter,")) return false;
  for (int k = 1; k < entry; ++k) run.session.SendKeys({"Down"});
  run.session.SendKeys({"Enter"});
  return WaitForRows(run, ReadingScreen(lines, 1));
}

class CommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing_support::MissingProgramPaths(), "");
  }
  // Anything folio wrote to standard error while it ran: a failure report, a sanitizer's.
  void TearDown() override { EXPECT_EQ(run.Errors(), ""); }

  std::vector<std::string> Chapter(const std::string& name) const { return e2e::FileLines(book + "/" + name); }

  const std::string book = e2e::SampleBookFolder();
  ReaderRun run;
};

TEST_F(CommandsTest, SearchShowsAHitAndTellsWhenNothingIsFound) {
  const std::vector<std::string> harbour = Chapter("harbour.txt");
  ASSERT_TRUE(OpenChapter(run, book, HarbourEntry, harbour)) << run.Dump();

  // "the Patience" stands on line 28 only: the hit screen shows lines 18 to 41, the hit
  // on row 11 in the swapped colours, and the question on row 25.
  run.session.SendText("S");
  ASSERT_TRUE(run.WaitForRow(6, "        █║                 What are you looking for?                    ║"))
      << run.Dump();
  run.session.SendText("patience");
  EXPECT_TRUE(run.WaitForScreen([](const Rows& rows) { return rows[6].starts_with("        █║ patience   "); }))
      << "the phrase is echoed in the box\n"
      << run.Dump();
  run.session.SendKeys({"Enter"});
  const Rows hitScreen =
      ReadingScreen(harbour, 18, "        Press [Enter] to continue search. Press any other key to cancel.");
  ASSERT_TRUE(WaitForRows(run, hitScreen)) << run.Dump();
  ASSERT_EQ(hitScreen[10], "the Patience, which has been painted blue, then green, then blue");
  PaneCells cells = run.session.Cells();
  for (int column : {1, 5, 63}) EXPECT_TRUE(Looks(CellAt(cells, column, 11), Blue, LightGrey)) << "hit " << column;
  EXPECT_TRUE(Looks(CellAt(cells, 1, 10), White, Blue));
  EXPECT_TRUE(Looks(CellAt(cells, 1, 12), White, Blue));
  // "Enter" (columns 16..20) and "any other key" (49..61) blink; the rest does not.
  for (int column = 9; column <= 72; ++column) {
    bool blinking = (column >= 16 && column <= 20) || (column >= 49 && column <= 61);
    EXPECT_TRUE(Looks(CellAt(cells, column, 25), Black, Cyan, blinking)) << "question column " << column;
  }

  // Any key but Enter cancels: the same lines again, in the page colours.
  run.session.SendText("x");
  ASSERT_TRUE(WaitForRows(run, ReadingScreen(harbour, 18))) << run.Dump();
  cells = run.session.Cells();
  EXPECT_TRUE(Looks(CellAt(cells, 1, 11), White, Blue));
  EXPECT_TRUE(Looks(CellAt(cells, 6, 25), Black, Cyan));

  // A phrase that does not occur: the blank page and the report, then the last page.
  run.session.SendText("s");
  ASSERT_TRUE(run.WaitForRow(6, "        █║                 What are you looking for?                    ║"))
      << run.Dump();
  run.session.SendText("zebra crossing");
  run.session.SendKeys({"Enter"});
  Rows nothingFound(24);
  nothingFound.push_back("     Nothing found.                               Press any key to continue.");
  ASSERT_TRUE(WaitForRows(run, nothingFound)) << run.Dump();
  EXPECT_TRUE(Looks(CellAt(run.session.Cells(), 6, 25), Black, Cyan)) << "the report does not blink";
  run.session.SendText("x");
  EXPECT_TRUE(WaitForRows(run, ReadingScreen(harbour, harbour.size() - 23))) << run.Dump();
}

TEST_F(CommandsTest, AutoscrollMovesThePageUntilAnotherKeyStopsIt) {
  const std::vector<std::string> almanac = Chapter("almanac.txt");
  ASSERT_TRUE(OpenChapter(run, book, AlmanacEntry, almanac)) << run.Dump();

  // The top line of the page, once the page is one of the chapter's (1-based), else 0.
  auto topLine = [&](const Rows& rows) -> size_t {
    for (size_t first = 1; first + 23 <= almanac.size() && first <= 400; ++first)
      if (rows == ReadingScreen(almanac, first)) return first;
    return 0;
  };
  // Speed 8: a line every 40 ms or so. Two moves show that it goes on by itself.
  run.session.SendText("8");
  size_t seen = 1;
  auto movedOn = [&](const Rows& rows) {
    size_t now = topLine(rows);
    if (now <= seen) return false;
    seen = now;
    return true;
  };
  for (int move = 1; move <= 2; ++move)
    ASSERT_TRUE(run.WaitForScreen(movedOn)) << "move " << move << "\n" << run.Dump();

  // Any other key stops it, and the page stays where it stopped.
  run.session.SendText("x");
  ASSERT_TRUE(run.WaitUntilStill(500)) << "the page goes on moving\n" << run.Dump();
  const Rows stopped = run.Screen();
  const size_t top = topLine(stopped);
  ASSERT_GE(top, seen) << run.Dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(run.Screen(), stopped);
  // The key that stopped it did nothing else, and the viewer takes keys again.
  run.session.SendKeys({"Up"});
  EXPECT_TRUE(WaitForRows(run, ReadingScreen(almanac, top - 1))) << run.Dump();
}

TEST_F(CommandsTest, HelpScreenShowsItsFrameAndTextsUntilAnyKey) {
  const std::vector<std::string> harbour = Chapter("harbour.txt");
  ASSERT_TRUE(OpenChapter(run, book, HarbourEntry, harbour)) << run.Dump();
  run.session.SendKeys({"NPage"});
  const Rows page = ReadingScreen(harbour, 24);
  ASSERT_TRUE(WaitForRows(run, page)) << run.Dump();

  const Rows helpScreen = {
      "╔══════════════════════════════════════════════════════════════════════════════╗",
      "║              FOLIOVANTERIUM by Quillonbrastery 555-201-3916                  ║",
      "║ _______________________________ HELP SCREEN _______________________________  ║",
      "║ The Following keys do:                                                       ║",
      "║                                                                              ║",
      "║ [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling                    ║",
      "║                                                                              ║",
      "║ [Esc] : To Exit chapter or Exit to DOS                                       ║",
      "║                                                                              ║",
      "║ [F1] : Help, This screen                                                     ║",
      "║                                                                              ║",
      "║ [S] : Search for a particular word or phrase                                 ║",
      "║                                                                              ║",
      "║ [P] : Print file to paper                                                    ║",
      "║                                                                              ║",
      "║ [F3] through [F10] or Left & Right Arrows : Change colors                    ║",
      "║                                                                              ║",
      "║ [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop     ║",
      "║                                                                              ║",
      "║ [T] : Turn off/on sound                                                      ║",
      "║                                                                              ║",
      "║                                                                              ║",
      "║                                                Press any key to continue     ║",
      "╚══════════════════════════════════════════════════════════════════════════════╝",
      "",
  };
  run.session.SendKeys({"F1"});
  ASSERT_TRUE(WaitForRows(run, helpScreen)) << run.Dump();
  PaneCells cells = run.session.Cells();
  for (auto [column, row] : {std::pair{1, 1}, {80, 1}, {1, 12}, {80, 23}, {1, 24}, {80, 24}, {17, 2}, {40, 12}})
    EXPECT_TRUE(Looks(CellAt(cells, column, row), White, Blue)) << column << "," << row;
  for (int column = 1; column <= 80; ++column)
    EXPECT_TRUE(Looks(CellAt(cells, column, 25), White, Black)) << "row 25 is black, column " << column;

  run.session.SendText("x");
  EXPECT_TRUE(WaitForRows(run, page)) << run.Dump();
  EXPECT_TRUE(Looks(CellAt(run.session.Cells(), 1, 1), White, Blue));
}

TEST_F(CommandsTest, PrintingSendsTheChapterLinesAndAnAbortSendsNothing) {
  // A copy of the sample book whose first chapter ends with a line longer than 70, printed whole.
  const std::string copy = run.folder() + "/book";
  std::filesystem::copy(book, copy);
  const std::string seventy = "1234567890123456789012345678901234567890123456789012345678901234567890";
  {
    std::ofstream chapter(copy + "/reader.txt", std::ios::app | std::ios::binary);
    chapter << seventy << "ABCDEF\r\n";
  }
  const std::vector<std::string> lines = e2e::FileLines(copy + "/reader.txt");
  ASSERT_TRUE(OpenChapter(run, copy, ReaderEntry, lines)) << run.Dump();
  const Rows page = ReadingScreen(lines, 1);

  const Rows printBox = {
      "         ╔══════════════════════════════════════════════════════════════╗",
      "        █║          You have selected the Print option (<P>.            ║",
      "        █║                  Do you want a paper copy?                   ║",
      "        █║     If printer is ready, on line and has enough paper,       ║",
      "        █║               press <Y>. Press <N> to abort.                 ║",
      "        █╚══════════════════════════════════════════════════════════════╝",
      "        ████████████████████████████████████████████████████████████████",
  };
  auto showsPrintBox = [&](const Rows& rows) {
    return Rows(rows.begin() + 4, rows.begin() + 11) == printBox && rows[0].empty() && rows[23].empty() &&
           rows[24] == e2e::StatusLine;
  };

  std::string expected;
  for (const std::string& line : lines) expected += line.substr(0, 80) + "\r\n";
  ASSERT_TRUE(expected.ends_with("\r\n" + seventy + "ABCDEF\r\n"));

  run.session.SendText("P");
  ASSERT_TRUE(run.WaitForScreen(showsPrintBox)) << run.Dump();
  run.session.SendText("y");
  ASSERT_TRUE(WaitForRows(run, page)) << run.Dump();
  EXPECT_EQ(e2e::FileBytes(run.PrinterFile()), expected) << "the page is back once the chapter has been sent";

  run.session.SendText("p");
  ASSERT_TRUE(run.WaitForScreen(showsPrintBox)) << run.Dump();
  run.session.SendText("N");
  ASSERT_TRUE(WaitForRows(run, page)) << run.Dump();
  EXPECT_EQ(e2e::FileBytes(run.PrinterFile()), expected) << "an abort prints nothing";
}

}  // namespace
