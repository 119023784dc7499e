// The framed box with its shadow, the window inside it and centred lines.
#include "toolkit/shadow_box.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"

namespace {

using console::CellAt;
using testing_support::ScreenDump;

constexpr console::Byte FrameCellAttribute = 0x3A;   // frameFore 10 on statusBack 11 (shown as 3)
constexpr console::Byte ShadowCellAttribute = 0x30;  // colour 0 on statusBack
constexpr console::Byte StatusAttribute = 0x30;      // statusFore 0 on statusBack
constexpr console::Byte Untouched = 0x07;            // the headless screen's start colours

struct Window {
  int left, top, right, bottom;
  bool operator==(const Window&) const = default;
};

Window CurrentWindow() {
  Window w{};
  console::WindowBounds(w.left, w.top, w.right, w.bottom);
  return w;
}

class ShadowBox : public ::testing::Test {
 protected:
  void SetUp() override {
    console::headless::Start();
    toolkit::SetToolkitStartValues();
  }
};

// The box of the search dialog: every cell of its surroundings, row by row.
TEST_F(ShadowBox, DrawsFrameShadowAndLeavesTheWindowOverTheRightFrame) {
  toolkit::DrawShadowBox(10, 5, 60, 2);

  const std::string across(62, '\xCD');
  EXPECT_EQ(testing_support::RowText(5).substr(9, 64), "\xC9" + across + "\xBB") << ScreenDump();
  for (int row : {6, 7}) {
    EXPECT_EQ(testing_support::RowText(row).substr(8, 65), "\xDB\xBA" + std::string(62, ' ') + "\xBA") << "row " << row;
  }
  EXPECT_EQ(testing_support::RowText(8).substr(8, 65), "\xDB\xC8" + across + "\xBC");
  EXPECT_EQ(testing_support::RowText(9).substr(8, 64), std::string(64, '\xDB'));

  for (int column = 10; column <= 73; ++column) {
    EXPECT_EQ(CellAt(column, 5).attribute, FrameCellAttribute) << column;
    EXPECT_EQ(CellAt(column, 8).attribute, FrameCellAttribute) << column;
  }
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(CellAt(9, row).attribute, ShadowCellAttribute) << row;
  for (int column = 9; column <= 72; ++column) EXPECT_EQ(CellAt(column, 9).attribute, ShadowCellAttribute);
  // The interior is cleared in the frame's colours: blank cells on statusBack.
  EXPECT_EQ(CellAt(11, 6).background(), 3);
  EXPECT_EQ(CellAt(72, 7).background(), 3);

  // Nothing outside the frame and the shadow is touched.
  for (auto [column, row] : {std::pair{9, 5}, {8, 6}, {74, 5}, {74, 8}, {73, 9}, {10, 10}, {10, 4}})
    EXPECT_EQ(CellAt(column, row).attribute, Untouched) << column << "," << row;

  EXPECT_EQ(CurrentWindow(), (Window{11, 6, 73, 7}));
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 1);
  EXPECT_EQ(console::screen.attribute, StatusAttribute);
}

TEST_F(ShadowBox, ShadowStaysBlackOnAnyBackground) {
  toolkit::statusBack = 4;
  toolkit::statusFore = 14;
  toolkit::DrawShadowBox(10, 5, 60, 2);
  EXPECT_EQ(CellAt(9, 9).glyph, 219);
  EXPECT_EQ(CellAt(9, 9).textColour(), 0);
  EXPECT_EQ(CellAt(9, 9).background(), 4);
  EXPECT_EQ(console::screen.attribute, 0x4E);
}

TEST_F(ShadowBox, FullWidthTextOnTheLastRowScrollsNothing) {
  toolkit::DrawShadowBox(10, 5, 60, 2);
  const std::string before = ScreenDump();
  console::MoveCursor(1, 2);
  console::WriteText(std::string(62, 'x'));
  std::string expected = before;
  expected.replace(6 * 82 + 10, 62, std::string(62, 'x'));  // row 7, columns 11..72
  EXPECT_EQ(ScreenDump(), expected);
}

TEST_F(ShadowBox, BoxOnTheRightEdgeAndTheBottomRowFits) {
  // The widest chapter menu: frame on columns 42..80, shadow down to row 25.
  toolkit::DrawShadowBox(42, 2, 35, 21);
  EXPECT_EQ(CellAt(80, 2).glyph, 187);
  EXPECT_EQ(CellAt(80, 24).glyph, 188);
  EXPECT_EQ(CellAt(41, 25).glyph, 219);
  EXPECT_EQ(CellAt(79, 25).glyph, 219);
  EXPECT_EQ(CellAt(80, 25).attribute, Untouched);
  EXPECT_EQ(CellAt(42, 1).attribute, Untouched);
  EXPECT_EQ(CurrentWindow(), (Window{43, 3, 80, 23}));
}

TEST_F(ShadowBox, EnterBoxSetsTheTextWindowAndKeepsTheColours) {
  console::SetTextColour(5);
  console::SetBackground(2);
  toolkit::EnterBox(10, 5, 60, 2);
  EXPECT_EQ(CurrentWindow(), (Window{12, 6, 71, 7}));
  EXPECT_EQ(console::screen.attribute, 0x25);
}

struct CentredCase {
  const char* name;
  Window window;
  std::string text;
  size_t firstColumn;  // screen column where the written text starts
  std::string written;
};

TEST_F(ShadowBox, WritesCentredLinesPaddedToOneLessThanTheWindow) {
  const std::string text26 = "Searching for the phrase..";
  const std::string text59(59, 'w');
  const CentredCase cases[] = {
      {"26 characters in 59", {12, 6, 71, 7}, text26, 12, std::string(16, ' ') + text26 + std::string(17, ' ')},
      {"empty text", {12, 6, 71, 7}, "", 12, std::string(59, ' ')},
      {"exactly the field width", {12, 6, 71, 7}, text59, 12, text59},
      {"odd blank goes right", {1, 1, 80, 25}, "ab", 1, std::string(38, ' ') + "ab" + std::string(39, ' ')},
      {"window left by the box", {11, 6, 73, 7}, "x", 11, std::string(30, ' ') + "x" + std::string(31, ' ')},
  };
  for (const CentredCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    console::SetWindow(c.window.left, c.window.top, c.window.right, c.window.bottom);
    toolkit::WriteCentredInBox(2, c.text);
    EXPECT_EQ(testing_support::RowText(c.window.top + 1).substr(c.firstColumn - 1, c.written.size()), c.written);
    // The cursor ends in the window's last column, on the same row: nothing wrapped.
    EXPECT_EQ(console::CursorRow(), 2);
    EXPECT_EQ(console::CursorColumn(), static_cast<int>(c.written.size()) + 1);
  }
  // The example's text stands in screen columns 28..53.
  console::headless::Start();
  toolkit::EnterBox(10, 5, 60, 2);
  toolkit::WriteCentredInBox(1, text26);
  EXPECT_EQ(testing_support::RowText(6).substr(27, 26), text26);
  EXPECT_EQ(testing_support::RowText(6)[26], ' ');
}

}  // namespace
