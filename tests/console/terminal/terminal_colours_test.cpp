// The PC's colours on a terminal that declares direct colour: when they are drawn, and
// the colours of the 256-colour table that stand for the VGA's values.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/terminal/terminal_colours.h"

namespace {

TEST(TerminalColoursTest, DrawsThePcColoursWhereTheTerminalDeclaresDirectColour) {
  EXPECT_TRUE(console::VgaColoursWanted("truecolor", nullptr, false));
  EXPECT_TRUE(console::VgaColoursWanted("24bit", nullptr, false));
  EXPECT_TRUE(console::VgaColoursWanted("truecolor", "vga", false));
  EXPECT_FALSE(console::VgaColoursWanted("truecolor", "terminal", false));
  EXPECT_FALSE(console::VgaColoursWanted("24bit", "terminal", false));
  EXPECT_FALSE(console::VgaColoursWanted(nullptr, nullptr, false));
  EXPECT_FALSE(console::VgaColoursWanted("", nullptr, false));
  EXPECT_FALSE(console::VgaColoursWanted("256color", nullptr, false));
  // An emulator known to take direct colour, whatever COLORTERM says.
  EXPECT_TRUE(console::VgaColoursWanted(nullptr, nullptr, true));
  EXPECT_FALSE(console::VgaColoursWanted(nullptr, "terminal", true));
}

// The PC's blue page is the table's 19 (0, 0, 175) for the VGA's (0, 0, 170).
TEST(TerminalColoursTest, TakesTheNearestColourOfTheTableForEachVgaColour) {
  const short expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    short table = console::NearestTableColour(console::VgaColour(pc));
    EXPECT_EQ(table, expected[pc]);
    // The table's own value of that colour, within 10 of the VGA's in each channel.
    int red, green, blue;
    if (table >= 232) {
      red = green = blue = 8 + 10 * (table - 232);
    } else {
      const int levels[6] = {0, 95, 135, 175, 215, 255};
      red = levels[(table - 16) / 36], green = levels[(table - 16) / 6 % 6], blue = levels[(table - 16) % 6];
    }
    unsigned vga = console::VgaColour(pc);
    EXPECT_LE(std::abs(red - static_cast<int>(vga >> 16)), 10);
    EXPECT_LE(std::abs(green - static_cast<int>((vga >> 8) & 0xFF)), 10);
    EXPECT_LE(std::abs(blue - static_cast<int>(vga & 0xFF)), 10);
  }
}

// The terminal's order of the eight colours: PC blue 1 is its 4, PC red 4 its 1, cyan
// and brown swap too; the bright ones are 8 more.
constexpr int terminalOrder[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST(TerminalColoursTest, GivesTheLibraryTheColoursOfTheTerminalsKind) {
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    unsigned vga = console::VgaColour(pc);
    short table = console::NearestTableColour(vga);
    EXPECT_EQ(console::PcColourValue(pc, 256, nullptr, nullptr, false), terminalOrder[pc]);
    EXPECT_EQ(console::PcColourValue(pc, 16, "truecolor", nullptr, false), terminalOrder[pc]);
    EXPECT_EQ(console::PcColourValue(pc, 256, "truecolor", nullptr, false), table);
    EXPECT_EQ(console::PcColourValue(pc, 256, nullptr, nullptr, true), table);
    EXPECT_EQ(console::PcColourValue(pc, 256, nullptr, "terminal", true), terminalOrder[pc]);
    EXPECT_EQ(console::PcColourValue(pc, 256, "truecolor", "terminal", false), terminalOrder[pc]);
    // An entry with direct colour: its colours are red, green and blue, never 8..15.
    EXPECT_EQ(console::PcColourValue(pc, 0x1000000, nullptr, nullptr, false), static_cast<int>(vga));
    EXPECT_EQ(console::PcColourValue(pc, 0x1000000, "truecolor", "terminal", false),
              pc < 8 ? terminalOrder[pc] : static_cast<int>(vga));
  }
}

}  // namespace
