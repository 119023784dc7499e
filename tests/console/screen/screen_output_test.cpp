// The screen model as the console services draw into it: the window, the cursor, the
// colours and the four controls.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"

namespace {

using console::CellAt;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

// Counted from 1, so {1, 1} is the window's top left cell.
struct Cursor {
  int column, row;  // relative to the window
};

void ExpectCursor(Cursor expected) {
  EXPECT_EQ(console::CursorColumn(), expected.column);
  EXPECT_EQ(console::CursorRow(), expected.row);
}

void ExpectWindow(int x1, int y1, int x2, int y2) {
  int a, b, c, d;
  console::WindowBounds(a, b, c, d);
  EXPECT_EQ(a, x1);
  EXPECT_EQ(b, y1);
  EXPECT_EQ(c, x2);
  EXPECT_EQ(d, y2);
}

// Every row shows its own letter in every column: row 1 "AAA...", row 2 "BBB...".
void FillScreenWithRowLetters() {
  for (int row = 1; row <= 25; ++row) {
    console::MoveCursor(1, row);
    // The bottom right cell is skipped: writing it would wrap past the last row and scroll the
    // screen, losing the row of A. It stays blank, which the scroll test allows for.
    for (int column = 1; column <= 80; ++column)
      if (row < 25 || column < 80) console::WriteChar(static_cast<console::Byte>('A' + row - 1));
  }
}

class ScreenOutput : public ::testing::Test {
 protected:
  void SetUp() override { console::headless::Start(); }
};

// start and end are relative to the window, while checkRow counts from the top of the screen.
struct WriteCase {
  const char* name;
  int x1, y1, x2, y2;  // the window
  Cursor start;
  std::string bytes;
  Cursor end;
  int checkRow;        // a screen row and the text it must show afterwards
  std::string rowText;
};

TEST_F(ScreenOutput, WritesTextAndControlsAtTheCursor) {
  // In the left edge wrap case the window starts at column 11, row 3, so {9, 1} is screen column
  // 19: a and b fill columns 19 and 20, and c lands in column 11 of screen row 4, leaving the
  // cursor at {2, 2}. Texts holding byte 0 are built with an explicit length, as a plain literal
  // would end at it.
  const WriteCase cases[] = {
      {"plain text", 1, 1, 80, 25, {3, 2}, "ab", {5, 2}, 2, "  ab"},
      {"wraps after the last column", 1, 1, 80, 25, {79, 1}, "abc", {2, 2}, 2, "c"},
      {"wraps to the window's left edge", 11, 3, 20, 6, {9, 1}, "abc", {2, 2}, 4, "          c"},
      {"0 shows its glyph", 1, 1, 80, 25, {1, 1}, std::string("\0x", 2), {3, 1}, 1, std::string("\0x", 2)},
      {"7 shows nothing", 1, 1, 80, 25, {5, 1}, "\a", {5, 1}, 1, ""},
      {"8 moves left", 1, 1, 80, 25, {5, 1}, "ab\b\bc", {6, 1}, 1, "    cb"},
      {"8 stops at the screen's left edge", 1, 1, 80, 25, {1, 3}, "\b\bx", {2, 3}, 3, "x"},
      {"8 stops at the window's left edge", 11, 3, 20, 6, {2, 1}, "\b\b\bx", {2, 1}, 3, "          x"},
      {"8 does not go back over a wrap", 11, 3, 20, 6, {10, 1}, "a\bx", {2, 2}, 4, "          x"},
      {"10 goes down in the same column", 1, 1, 80, 25, {5, 1}, "a\nb", {7, 2}, 2, "     b"},
      {"13 goes to the window's first column", 11, 3, 20, 6, {5, 2}, "ab\rc", {2, 2}, 4, "          c   ab"},
      {"CR LF starts the next row", 1, 1, 80, 25, {5, 1}, "a\r\nb", {2, 2}, 2, "b"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    // Order matters: SetWindow puts the cursor at {1, 1}, and MoveCursor counts from the window
    // set last.
    console::SetWindow(c.x1, c.y1, c.x2, c.y2);
    console::MoveCursor(c.start.column, c.start.row);
    console::WriteText(c.bytes);
    ExpectCursor(c.end);
    EXPECT_EQ(TrimmedRow(c.checkRow), c.rowText) << ScreenDump();
  }
}

TEST_F(ScreenOutput, WriteLineEndsWithCarriageReturnAndLineFeed) {
  console::SetWindow(11, 3, 20, 6);
  console::MoveCursor(4, 2);
  // The cursor stands on screen column 14, hence the 13 blanks before ab. The two line ends take
  // it from window row 2 to row 4, the last, so nothing scrolls.
  console::WriteLine("ab");
  console::WriteLine();
  ExpectCursor({1, 4});
  EXPECT_EQ(TrimmedRow(4), "             ab");
}

// bytes is either one line feed or nothing but stars; the checks rely on this when they take its
// length as the number of stars written.
struct ScrollCase {
  const char* name;
  int x1, y1, x2, y2;
  Cursor start;
  std::string bytes;
};

// Going down from the window's last row moves only the window's cells up one row and
// blanks its last row in the current colours; everything outside stays.
TEST_F(ScreenOutput, GoingDownFromTheLastRowScrollsOnlyTheWindow) {
  const ScrollCase cases[] = {
      {"writing the bottom-right cell", 11, 5, 30, 8, {20, 4}, "*"},
      {"a line feed on the last row", 11, 5, 30, 8, {20, 4}, "\n"},
      {"wrapping on the last row", 11, 5, 30, 8, {19, 4}, "**"},
      {"a one-row window", 1, 25, 80, 25, {80, 1}, "*"},
      {"the whole screen", 1, 1, 80, 25, {80, 25}, "*"},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    FillScreenWithRowLetters();
    console::SetWindow(c.x1, c.y1, c.x2, c.y2);
    // Set after the fill, so that the blanked row can be told from the old cells by its colours.
    console::SetTextColour(14);
    console::SetBackground(4);
    console::MoveCursor(c.start.column, c.start.row);
    console::WriteText(c.bytes);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        bool inside = column >= c.x1 && column <= c.x2 && row >= c.y1 && row <= c.y2;
        char original = static_cast<char>(row == 25 && column == 80 ? ' ' : 'A' + row - 1);
        const console::ScreenCell& cell = CellAt(column, row);
        if (!inside) {
          ASSERT_EQ(cell.glyph, original) << column << "," << row << "\n" << ScreenDump();
        } else if (row < c.y2) {
          // The row below moved up, the written character with it.
          bool written = row == c.y2 - 1 && column >= c.x2 - static_cast<int>(c.bytes.size()) + 1 && c.bytes[0] == '*';
          // Each row now shows the letter of the row below: with window rows 5 to 8, row 7 shows
          // H. Stars written on row 8 have moved up to row 7 too; for "**" the first is in column
          // 30 - 2 + 1 = 29.
          char moved = static_cast<char>(row + 1 == 25 && column == 80 ? ' ' : 'A' + row);
          ASSERT_EQ(cell.glyph, written ? '*' : moved) << column << "," << row << "\n" << ScreenDump();
        } else {
          ASSERT_EQ(cell.glyph, ' ') << column << "," << row << "\n" << ScreenDump();
          ASSERT_EQ(cell.textColour(), 14);
          ASSERT_EQ(cell.background(), 4);
        }
      }
    }
    // A line feed keeps the column and a wrap goes to column 1; either way the cursor stays on the
    // window's last row, which is 4 for screen rows 5 to 8.
    ExpectCursor({c.bytes == "\n" ? c.start.column : 1, c.y2 - c.y1 + 1});
  }
}

struct WindowCase {
  const char* name;
  int x1, y1, x2, y2;
  bool taken;
};

TEST_F(ScreenOutput, SetWindowIgnoresReversedAndOffScreenWindows) {
  const WindowCase cases[] = {
      {"the whole screen", 1, 1, 80, 25, true},
      {"one cell", 80, 25, 80, 25, true},
      {"columns reversed", 20, 3, 10, 6, false},
      {"rows reversed", 10, 6, 20, 3, false},
      {"left of the screen", 0, 3, 20, 6, false},
      {"above the screen", 10, 0, 20, 6, false},
      {"right of the screen", 10, 3, 81, 6, false},
      {"below the screen", 10, 3, 20, 26, false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    // A window smaller than the screen and a cursor away from its corner make a wrongly handled
    // call visible: a reset window or a homed cursor would both fail the checks.
    console::SetWindow(5, 2, 60, 20);
    console::MoveCursor(7, 4);
    console::SetWindow(c.x1, c.y1, c.x2, c.y2);
    if (c.taken) {
      ExpectWindow(c.x1, c.y1, c.x2, c.y2);
      ExpectCursor({1, 1});
      // The screen model holds the cursor in screen cells, so {1, 1} in the window is x1, y1 here.
      EXPECT_EQ(console::screen.cursorColumn, c.x1);
      EXPECT_EQ(console::screen.cursorRow, c.y1);
    } else {
      ExpectWindow(5, 2, 60, 20);
      ExpectCursor({7, 4});
    }
  }
}

struct MoveCase {
  int column, row;
  bool taken;
};

TEST_F(ScreenOutput, MoveCursorOutsideTheWindowIsIgnored) {
  // The window is 10 columns by 4 rows: {10, 4} is its last cell, {11, 2} and {2, 5} lie one step
  // outside, and {80, 25} is on the screen but not in the window.
  const MoveCase cases[] = {
      {1, 1, true}, {10, 4, true}, {0, 2, false}, {2, 0, false},
      {11, 2, false}, {2, 5, false}, {-3, 2, false}, {80, 25, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    console::headless::Start();
    console::SetWindow(31, 11, 40, 14);
    console::MoveCursor(3, 2);
    console::MoveCursor(c.column, c.row);
    if (c.taken) {
      ExpectCursor({c.column, c.row});
      EXPECT_EQ(console::screen.cursorColumn, 30 + c.column);
    } else {
      ExpectCursor({3, 2});
    }
  }
}

struct ColourCase {
  int textColour;
  int background;
  int shownText, shownBackground;
  bool blinking;
};

TEST_F(ScreenOutput, ColoursWrapAndSixteenOrMoreBlinks) {
  // The text colour shown is the low four bits, and 16 or more blinks: 143 gives 15, 26 gives 10
  // and 256 gives 0, all blinking. The background wraps at 8, so 9 gives 1 and 12 gives 4.
  const ColourCase cases[] = {
      {0, 0, 0, 0, false},    {15, 7, 15, 7, false},  {16, 8, 0, 0, true},
      {143, 9, 15, 1, true},  {26, 15, 10, 7, true},  {128 + 14, 1, 14, 1, true},
      {256, 3, 0, 3, true},   {31, 12, 15, 4, true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textColour << " on " << c.background);
    console::headless::Start();
    console::SetTextColour(c.textColour);
    console::SetBackground(c.background);
    console::WriteChar('x');
    const console::ScreenCell& cell = CellAt(1, 1);
    EXPECT_EQ(cell.textColour(), c.shownText);
    EXPECT_EQ(cell.background(), c.shownBackground);
    EXPECT_EQ(cell.blinking(), c.blinking);
  }
}

TEST_F(ScreenOutput, BackgroundLeavesTextColourAndBlinkAsTheyAre) {
  // 130 sets text colour 2 and the blink bit, 0x82; background 13 wraps to 5, giving 0xD2 in all.
  // Setting colour 6 then clears the blink but keeps the background: 0x56.
  console::SetTextColour(128 + 2);
  console::SetBackground(13);
  console::WriteChar('a');
  console::SetTextColour(6);
  console::WriteChar('b');
  EXPECT_EQ(CellAt(1, 1).attribute, 0x80 | 0x50 | 0x02);
  EXPECT_EQ(CellAt(2, 1).attribute, 0x50 | 0x06);
}

TEST_F(ScreenOutput, ClearWindowBlanksOnlyTheWindowInTheCurrentColours) {
  FillScreenWithRowLetters();
  console::SetWindow(11, 5, 30, 8);
  console::MoveCursor(4, 3);
  console::SetTextColour(128 + 12);
  console::SetBackground(2);
  // Text colour 128 + 12 on background 2 makes the attribute 0xAC, and the blanks must carry it,
  // blink included. The cursor was moved off the corner so that its return to {1, 1} shows.
  console::ClearWindow();
  ExpectCursor({1, 1});
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const console::ScreenCell& cell = CellAt(column, row);
      if (column >= 11 && column <= 30 && row >= 5 && row <= 8) {
        ASSERT_EQ(cell.glyph, ' ');
        ASSERT_EQ(cell.attribute, 0x80 | 0x20 | 0x0C);
      } else {
        ASSERT_EQ(cell.attribute, 0x07) << column << "," << row;
      }
    }
  }
  // The loop checks only attributes outside the window, so this row shows that the letters beside
  // it survive: E in columns 1 to 10 and 31 to 80.
  EXPECT_EQ(TrimmedRow(5), std::string(10, 'E') + std::string(20, ' ') + std::string(50, 'E'));
}

}  // namespace
