// Blinking drawn by the reader: which terminals need it, and the phases of the cells
// with the blink bit at the PC's rate.
#include <gtest/gtest.h>

#include "console/screen/presenting.h"
#include "console/terminal/drawn_blink.h"

namespace {

using console::BlinkHalfPeriodMicros;

// The reader blinks where the emulator does not blink text as the PC did, and where the
// entry has no blink string.
TEST(DrawnBlinkTest, BlinksWhereTheTerminalCannot) {
  using console::Emulator;
  const char* blink = "\x1b[5m";
  struct Case {
    const char* blinkString;
    Emulator emulator;
    bool terminalBlinks;
  };
  const Case cases[] = {
      {blink, Emulator::Xterm, true},      {blink, Emulator::Vte, true},        {blink, Emulator::Tmux, true},
      {blink, Emulator::LinuxConsole, true}, {blink, Emulator::Unknown, true},  {blink, Emulator::Urxvt, false},
      {blink, Emulator::St, false},        {blink, Emulator::Foot, false},      {blink, Emulator::Kitty, false},
      {blink, Emulator::Alacritty, false}, {blink, Emulator::GnuScreen, false}, {nullptr, Emulator::Xterm, false},
      {reinterpret_cast<const char*>(-1), Emulator::Unknown, false},           {"", Emulator::Xterm, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.emulator));
    EXPECT_EQ(console::TerminalBlinks(c.blinkString, c.emulator), c.terminalBlinks);
  }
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
