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
    console::ComposeTerminalModes(c.keypadOn, c.keypadOff, c.terminalType, modes);
    EXPECT_EQ(modes.enter, c.enter);
    EXPECT_EQ(modes.leave, c.leave);
  }
}

TEST(TerminalModesTest, LeavesOutAPairThatDoesNotFit) {
  std::string longOn(TerminalModeBytes::Capacity, 'a');
  TerminalModeBytes modes;
  console::ComposeTerminalModes(longOn.c_str(), "\x1b>", "xterm", modes);
  EXPECT_EQ(std::string(modes.enter), "\x1b[?1036s\x1b[?1036h");
  EXPECT_EQ(std::string(modes.leave), "\x1b[?1036r");
}

}  // namespace
