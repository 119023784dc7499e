// The bytes that switch the terminal's modes on while the reader runs and put them back:
// keypad-transmit from the entry, Alt as Esc where the terminal is xterm-like.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/terminal_modes.h"

namespace {

using console::TerminalModeBytes;

struct Case {
  const char* keypadOn;
  const char* keypadOff;
  const char* terminalType;
  std::string enter;
  std::string leave;
};

const char* const Missing = reinterpret_cast<const char*>(-1);  // the library's "not a string"

const Case cases[] = {
    {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", "xterm-256color", "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h",
     "\x1b[?1036r\x1b[?1l\x1b>"},
    {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", "xterm", "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h", "\x1b[?1036r\x1b[?1l\x1b>"},
    {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", "screen-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
    {"\x1b=", "\x1b>", "rxvt-unicode", "\x1b=", "\x1b>"},
    {nullptr, nullptr, "linux", "", ""},
    {Missing, Missing, "xterm", "\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
    {"\x1b[?1h\x1b=", nullptr, nullptr, "", ""},  // no way back: not switched on
    {"\x1b[?1h$<5>\x1b=", "\x1b[?1l\x1b>", "screen", "", ""},  // padding is not sent as it is
    {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", "xterm-kitty", "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h", "\x1b[?1036r\x1b[?1l\x1b>"},
};

TEST(TerminalModesTest, ComposesTheBytesThatSwitchTheModesOnAndBack) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminalType ? c.terminalType : "no TERM");
    TerminalModeBytes modes;
    console::ComposeTerminalModes(c.keypadOn, c.keypadOff, c.terminalType, false, "", modes);
    EXPECT_EQ(modes.enter, c.enter);
    EXPECT_EQ(modes.leave, c.leave);
  }
}

TEST(TerminalModesTest, LeavesOutAPairThatDoesNotFit) {
  std::string longOn(TerminalModeBytes::Capacity, 'a');
  TerminalModeBytes modes;
  console::ComposeTerminalModes(longOn.c_str(), "\x1b>", "xterm", false, "", modes);
  EXPECT_EQ(std::string(modes.enter), "\x1b[?1036s\x1b[?1036h");
  EXPECT_EQ(std::string(modes.leave), "\x1b[?1036r");
}

// FOLIO_COLOURS=palette: the sixteen entries set to the VGA's colours, each at the
// terminal's index of its PC colour (PC blue 1 is the terminal's 4), and put back last of all.
TEST(TerminalModesTest, SetsThePaletteToTheVgaColoursAndResetsIt) {
  TerminalModeBytes modes;
  const std::string found = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;4;rgb:0000/0000/cdcd\x1b\\";
  console::ComposeTerminalModes("\x1b=", "\x1b>", "rxvt-unicode-256color", true, found.c_str(), modes);
  const std::string enter = modes.enter;
  for (const char* entry : {"\x1b]4;0;rgb:00/00/00\x1b\\", "\x1b]4;4;rgb:00/00/aa\x1b\\", "\x1b]4;1;rgb:aa/00/00\x1b\\",
                            "\x1b]4;3;rgb:aa/55/00\x1b\\", "\x1b]4;7;rgb:aa/aa/aa\x1b\\", "\x1b]4;12;rgb:55/55/ff\x1b\\",
                            "\x1b]4;11;rgb:ff/ff/55\x1b\\", "\x1b]4;15;rgb:ff/ff/ff\x1b\\"})
    EXPECT_NE(enter.find(entry), std::string::npos) << testing::PrintToString(entry);
  size_t entries = 0;
  for (size_t at = enter.find("\x1b]4;"); at != std::string::npos; at = enter.find("\x1b]4;", at + 1)) ++entries;
  EXPECT_EQ(entries, 16u);
  EXPECT_EQ(enter.substr(enter.size() - 2), "\x1b=");
  // Reset, then the entries as the terminal gave them, for one without the reset (urxvt).
  EXPECT_EQ(std::string(modes.leave), "\x1b>\x1b]104\x1b\\" + found);
}

}  // namespace
