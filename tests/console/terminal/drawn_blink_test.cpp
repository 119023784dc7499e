// Blinking drawn by the reader: which terminals need it, and the phases of the cells
// with the blink bit at the PC's rate.
#include <gtest/gtest.h>

#include "console/screen/presenting.h"
#include "console/terminal/drawn_blink.h"

namespace {

using console::BlinkHalfPeriodMicros;

TEST(DrawnBlinkTest, BlinksWhereTheTerminalCannot) {
  const char* blink = "\x1b[5m";
  EXPECT_TRUE(console::TerminalBlinks(blink, "xterm-256color", false));
  EXPECT_TRUE(console::TerminalBlinks(blink, "rxvt-unicode", false));
  EXPECT_TRUE(console::TerminalBlinks(blink, nullptr, false));
  EXPECT_FALSE(console::TerminalBlinks(blink, "xterm-kitty", false));
  EXPECT_FALSE(console::TerminalBlinks(blink, "alacritty", false));
  EXPECT_FALSE(console::TerminalBlinks(blink, "alacritty-direct", false));
  EXPECT_FALSE(console::TerminalBlinks(blink, "xterm-256color", true));  // kitty or alacritty by its variable
  EXPECT_FALSE(console::TerminalBlinks(nullptr, "xterm-256color", false));
  EXPECT_FALSE(console::TerminalBlinks(reinterpret_cast<const char*>(-1), "vt100", false));
  EXPECT_FALSE(console::TerminalBlinks("", "xterm", false));
}

class DrawnBlink : public testing::Test {
 protected:
  DrawnBlink() {
    model.cells[24][3].attribute = 0x80 | 0x30;
    console::SetReaderBlinks(true);
  }
  ~DrawnBlink() override { console::SetReaderBlinks(false); }
  console::ScreenModel model;
};

TEST_F(DrawnBlink, HidesTheBlinkingCellsInTheSecondHalfOfEachPeriod) {
  const long long start = 100 * 2 * BlinkHalfPeriodMicros;  // the start of a period
  console::BeginBlinkDrawing(model, start + 5);
  EXPECT_FALSE(console::BlinkBlanks(0xB0));
  EXPECT_FALSE(console::BlinkRedrawsRow(model.cells[24]));
  EXPECT_EQ(console::UntilBlinkTurn(-1), start + BlinkHalfPeriodMicros);
  EXPECT_EQ(console::UntilBlinkTurn(start + 1000), start + 1000);
  EXPECT_FALSE(console::BlinkTurnDue(start + BlinkHalfPeriodMicros - 1));
  EXPECT_TRUE(console::BlinkTurnDue(start + BlinkHalfPeriodMicros));

  console::BeginBlinkDrawing(model, start + BlinkHalfPeriodMicros);
  EXPECT_TRUE(console::BlinkBlanks(0xB0));
  EXPECT_TRUE(console::BlinkBlanks(0x8F));
  EXPECT_FALSE(console::BlinkBlanks(0x30));  // steady cells stay
  EXPECT_TRUE(console::BlinkRedrawsRow(model.cells[24]));
  EXPECT_FALSE(console::BlinkRedrawsRow(model.cells[0]));
  EXPECT_EQ(console::UntilBlinkTurn(-1), start + 2 * BlinkHalfPeriodMicros);

  // Drawn again within the same half: nothing turned, nothing to draw again.
  console::BeginBlinkDrawing(model, start + BlinkHalfPeriodMicros + 10);
  EXPECT_TRUE(console::BlinkBlanks(0xB0));
  EXPECT_FALSE(console::BlinkRedrawsRow(model.cells[24]));

  console::BeginBlinkDrawing(model, start + 2 * BlinkHalfPeriodMicros);
  EXPECT_FALSE(console::BlinkBlanks(0xB0));
  EXPECT_TRUE(console::BlinkRedrawsRow(model.cells[24]));
}

TEST_F(DrawnBlink, WaitsForNoTurnWithoutBlinkingCellsOnTheTerminal) {
  console::ScreenModel steady;
  console::BeginBlinkDrawing(steady, 0);
  EXPECT_EQ(console::UntilBlinkTurn(-1), -1);
  EXPECT_EQ(console::UntilBlinkTurn(500), 500);
  EXPECT_FALSE(console::BlinkTurnDue(10 * BlinkHalfPeriodMicros));

  console::BeginBlinkDrawing(model, 0);
  EXPECT_NE(console::UntilBlinkTurn(-1), -1);
  console::ForgetBlinkDrawing();  // the small-window notice went up
  EXPECT_EQ(console::UntilBlinkTurn(-1), -1);
  EXPECT_FALSE(console::BlinkTurnDue(10 * BlinkHalfPeriodMicros));
}

TEST_F(DrawnBlink, LeavesTheBlinkingToATerminalThatCan) {
  console::SetReaderBlinks(false);
  console::BeginBlinkDrawing(model, BlinkHalfPeriodMicros);
  EXPECT_FALSE(console::BlinkBlanks(0xB0));
  EXPECT_FALSE(console::BlinkRedrawsRow(model.cells[24]));
  EXPECT_EQ(console::UntilBlinkTurn(-1), -1);
}

}  // namespace
