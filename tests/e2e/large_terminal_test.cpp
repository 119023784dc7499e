// A terminal larger than 80 x 25 shows the reader's screen centred and the rest blank,
// on black; resized, the screen stays centred; made smaller than
// 80 x 25, it gives way to the notice and comes back centred.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/reader_session.h"
#include "tests/e2e/sample_title_screen.h"
#include "tests/support/program_paths.h"

namespace {

using enum e2e::TerminalColour;
using e2e::CellAt;
using e2e::PaneCells;
using e2e::ReaderRun;
using e2e::TmuxSession;
using e2e::Trimmed;
using Rows = std::vector<std::string>;

// The pane's rows, trailing blanks cut, that show the 80 x 25 screen with its top-left
// cell at column left + 1, row top + 1, and nothing else.
Rows Centred(const Rows& screen, int columns, int rows) {
  const int left = (columns - 80) / 2, top = (rows - 25) / 2;
  Rows pane(static_cast<size_t>(rows));
  for (size_t row = 0; row < screen.size(); ++row)
    if (!screen[row].empty()) pane[static_cast<size_t>(top) + row] = std::string(static_cast<size_t>(left), ' ') + screen[row];
  return pane;
}

Rows PaneRows(ReaderRun& run) {
  Rows rows = run.session.Rows();
  for (std::string& row : rows) row = Trimmed(row);
  return rows;
}

bool WaitForPane(ReaderRun& run, const Rows& expected) {
  return TmuxSession::WaitUntil([&] { return PaneRows(run) == expected; });
}

// Every cell outside the screen is a blank on black (or the terminal's own background),
// every cell of the side edges of rows 1 to 24 has the background the reader gave it.
void ExpectBlankAround(ReaderRun& run, int columns, int rows, int background) {
  const int left = (columns - 80) / 2, top = (rows - 25) / 2;
  const PaneCells cells = run.session.Cells();
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column) {
      const bool inside = column > left && column <= left + 80 && row > top && row <= top + 25;
      const e2e::PaneCell& cell = CellAt(cells, column, row);
      if (inside) {
        if ((column == left + 1 || column == left + 80) && row <= top + 24) {
          EXPECT_EQ(cell.background, background) << column << "," << row;
        }
      } else {
        ASSERT_EQ(cell.text, " ") << column << "," << row;
        ASSERT_TRUE(cell.background == -1 || cell.background == Black) << column << "," << row;
      }
    }
}

TEST(LargeTerminal, TheScreenStandsCentredAndStaysSoWhenResized) {
  ASSERT_EQ(testing_support::MissingProgramPaths(), "");
  const std::string book = e2e::SampleBookFolder();
  ReaderRun run(100, 31);
  run.Start(book);
  ASSERT_TRUE(WaitForPane(run, Centred(e2e::sampleTitleScreen, 100, 31))) << run.Dump();
  ExpectBlankAround(run, 100, 31, Blue);

  run.session.SendKeys({"Enter"});
  const Rows reading = e2e::ReadingScreen(e2e::FileLines(book + "/reader.txt"), 1);
  ASSERT_TRUE(WaitForPane(run, Centred(reading, 100, 31))) << run.Dump();
  const PaneCells cells = run.session.Cells();
  EXPECT_TRUE(e2e::Looks(CellAt(cells, 11, 28), Black, Cyan)) << "the status line's first cell";
  EXPECT_TRUE(e2e::Looks(CellAt(cells, 90, 28), Black, Cyan)) << "the status line's last cell";

  for (auto [columns, rows] : {std::pair{131, 40}, {81, 26}, {100, 31}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    run.session.Resize(columns, rows);
    ASSERT_TRUE(WaitForPane(run, Centred(reading, columns, rows))) << run.Dump();
    ExpectBlankAround(run, columns, rows, Blue);
  }

  run.session.Resize(79, 31);
  ASSERT_TRUE(run.session.WaitForText("This window is too small.")) << run.Dump();
  run.session.Resize(100, 31);
  ASSERT_TRUE(WaitForPane(run, Centred(reading, 100, 31))) << run.Dump();

  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(WaitForPane(run, Centred(e2e::sampleTitleScreen, 100, 31))) << run.Dump();
  run.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding();
  ASSERT_TRUE(ending.has_value()) << run.Dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(run.Errors(), "");
}

}  // namespace
