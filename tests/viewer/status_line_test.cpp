// Row 25 while a chapter is open: the key summary and the blinking loading message, the
// wrap of the status colours, and the page left ready for its caller.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/colour_scheme.h"
#include "viewer/status_line.h"

namespace {

using namespace viewer_testing;

class StatusLine : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
};

// Row 25 from column 1 up to the given length, and the cells after it blank.
void ExpectRow25(std::string_view text, int fore, int back, bool blinking) {
  for (int column = 1; column <= 80; ++column) {
    const console::ScreenCell& cell = console::CellAt(column, 25);
    char glyph = column <= static_cast<int>(text.size()) ? text[static_cast<size_t>(column - 1)] : ' ';
    ASSERT_EQ(cell.glyph, static_cast<console::Byte>(glyph)) << "column " << column;
    ASSERT_EQ(cell.textColour(), fore) << "column " << column;
    ASSERT_EQ(cell.background(), back) << "column " << column;
    ASSERT_EQ(cell.blinking(), blinking) << "column " << column;
  }
}

// The page window with the cursor at its top-left, in the page colours: the next write
// lands at row 1, column 1.
void ExpectPageReady() {
  console::WriteText("page");
  EXPECT_EQ(testing_support::RowText(1).substr(0, 4), "page");
  EXPECT_EQ(console::CellAt(1, 1).textColour(), toolkit::textFore);
  EXPECT_EQ(console::CellAt(1, 1).background(), toolkit::textBack);
  int x1, y1, x2, y2;
  console::WindowBounds(x1, y1, x2, y2);
  EXPECT_EQ(y2, 24);
  EXPECT_EQ(x2 - x1 + 1, 80);
}

TEST_F(StatusLine, KeySummaryInTheStatusColours) {
  viewer::ShowStatusLine();
  ExpectRow25(std::string(StatusText) + " ", 0, 11 % 8, false);
  EXPECT_EQ(std::string(StatusText).size() + 1, 75u);
  ExpectPageReady();
}

TEST_F(StatusLine, LoadingMessageBlinksInTheStatusTextColour) {
  for (int fore : {0, 9, 15}) {
    toolkit::statusFore = static_cast<int16_t>(fore);
    viewer::ShowLoadingMessage();
    ExpectRow25(LoadingText, fore, 11 % 8, true);
    EXPECT_EQ(std::string(LoadingText).size(), 58u);
    ExpectPageReady();
  }
}

TEST_F(StatusLine, StatusColoursOutOfRangeWrap) {
  struct Case {
    int fore, back;          // as the colour keys left them
    int wantFore, wantBack;  // drawn and kept
  };
  for (Case c : {Case{0, 16, 0, 0}, Case{-1, 11, 15, 11}, Case{16, -1, 0, 15}, Case{7, 3, 7, 3}}) {
    SCOPED_TRACE(std::to_string(c.fore) + " on " + std::to_string(c.back));
    toolkit::statusFore = static_cast<int16_t>(c.fore);
    toolkit::statusBack = static_cast<int16_t>(c.back);
    viewer::ShowStatusLine();
    EXPECT_EQ(toolkit::statusFore, c.wantFore);
    EXPECT_EQ(toolkit::statusBack, c.wantBack);
    ExpectRow25(std::string(StatusText) + " ", c.wantFore, c.wantBack % 8, false);
  }
}

TEST_F(StatusLine, NeitherRoutineTouchesThePage) {
  console::SetWindow(1, 1, 80, 24);
  console::WriteText("kept");
  viewer::ShowLoadingMessage();
  viewer::ShowStatusLine();
  EXPECT_EQ(testing_support::RowText(1).substr(0, 4), "kept");
}

}  // namespace
