// Which emulator the reader runs in, from its answers, its variables and TERM, and what
// follows from it: who blinks, and who takes direct colour.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/drawn_blink.h"
#include "console/terminal/terminal_identity.h"

namespace {

using console::Emulator;
using console::EmulatorClues;

// Every clue but TERM keeps its default, so a case built from this alone shows what the terminal
// type decides without answers or window variables.
EmulatorClues Typed(const char* type) {
  EmulatorClues clues;
  clues.terminalType = type;
  return clues;
}

EmulatorClues Answered(const char* type, const char* name, int kind) {
  EmulatorClues clues = Typed(type);
  clues.reportedName = name;
  clues.deviceKind = kind;
  return clues;
}

// The setups of the emulators as they start a program: TERM, their variables, and what
// they answer to XTVERSION and the secondary device attributes (nothing: "" and -1).
TEST(TerminalIdentityTest, TellsTheEmulatorAndWhatItDoes) {
  struct Case {
    const char* what;
    EmulatorClues clues;
    Emulator emulator;
    bool blinks;
    const char* directType;
  };
  EmulatorClues vte = Answered("xterm-256color", "", 65);
  vte.vteWindow = true;
  // TERM names xterm here, but kitty's own variable is set and no name was reported, so the
  // variable decides.
  EmulatorClues kittyAsXterm = Typed("xterm-256color");
  kittyAsXterm.kittyWindow = true;
  EmulatorClues screen = Answered("screen.xterm-256color", "", 83);
  screen.insideScreen = true;
  EmulatorClues tmux = Answered("tmux-256color", "tmux 3.3a", 84);
  tmux.insideTmux = true;
  // The variables of both tmux and kitty are set, and TERM has the screen name. The expected
  // result is Kitty, the emulator around tmux, with kitty's blinking and direct type.
  EmulatorClues tmuxInKitty = Typed("screen-256color");
  tmuxInKitty.insideTmux = true;
  tmuxInKitty.kittyWindow = true;
  // A program started from kitty inherits its variable, so an xterm opened there carries it too.
  // The reported name XTerm(379) has to outweigh the variable, or this window would be taken for
  // kitty.
  EmulatorClues xtermFromKitty = Answered("xterm-256color", "XTerm(379)", 41);
  xtermFromKitty.kittyWindow = true;
  const Case cases[] = {
      {"xterm", Answered("xterm-256color", "XTerm(379)", 41), Emulator::Xterm, true, "xterm-direct"},
      {"xterm, no answers", Typed("xterm"), Emulator::Xterm, true, "xterm-direct"},
      {"urxvt", Answered("rxvt-unicode-256color", "", 85), Emulator::Urxvt, false, nullptr},
      {"urxvt as xterm", Answered("xterm-256color", "", 85), Emulator::Urxvt, false, nullptr},
      {"st", Answered("st-256color", "", -1), Emulator::St, false, "st-direct"},
      {"st, Debian's name", Typed("stterm-256color"), Emulator::St, false, "st-direct"},
      {"VTE", vte, Emulator::Vte, true, "vte-direct"},
      {"foot", Answered("foot", "foot(1.16.2)", 1), Emulator::Foot, false, "foot-direct"},
      {"foot as xterm", Answered("xterm-256color", "foot(1.16.2)", 1), Emulator::Foot, false, "foot-direct"},
      {"kitty", Answered("xterm-kitty", "kitty(0.32.2)", 1), Emulator::Kitty, false, "kitty-direct"},
      {"kitty as xterm", kittyAsXterm, Emulator::Kitty, false, "kitty-direct"},
      {"xterm started from kitty", xtermFromKitty, Emulator::Xterm, true, "xterm-direct"},
      {"alacritty", Typed("alacritty"), Emulator::Alacritty, false, "alacritty-direct"},
      {"GNU screen", screen, Emulator::GnuScreen, false, nullptr},
      {"GNU screen by TERM", Typed("screen-256color"), Emulator::GnuScreen, false, nullptr},
      {"tmux", tmux, Emulator::Tmux, true, nullptr},
      {"tmux in kitty", tmuxInKitty, Emulator::Kitty, false, "kitty-direct"},
      {"Linux console", Typed("linux"), Emulator::LinuxConsole, true, nullptr},
      {"unknown", Typed("vt220"), Emulator::Unknown, true, nullptr},
      {"no TERM", EmulatorClues{}, Emulator::Unknown, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Emulator emulator = console::IdentifyEmulator(c.clues);
    EXPECT_EQ(emulator, c.emulator);
    // The blink sequence is the same for every case, so a difference in the result comes from the
    // emulator alone: xterm gives true, urxvt false.
    EXPECT_EQ(console::TerminalBlinks("\x1b[5m", emulator), c.blinks);
    const char* direct = console::DirectColourType(emulator);
    // A std::string must not be built from a null pointer, so "-" stands for no direct type on
    // both sides. Comparing strings also compares the text and not the addresses.
    EXPECT_EQ(std::string(direct != nullptr ? direct : "-"), std::string(c.directType != nullptr ? c.directType : "-"));
  }
}

// Through tmux or GNU screen, what the emulator takes is not what passes through.
TEST(TerminalIdentityTest, KnowsAMultiplexerStandsBetween) {
  // The same kind of setup is identified as Kitty in the test above, yet it counts as multiplexed:
  // the two questions are answered separately.
  EmulatorClues tmuxInKitty = Typed("tmux-256color");
  tmuxInKitty.insideTmux = true;
  tmuxInKitty.kittyWindow = true;
  EmulatorClues screen = Typed("screen.xterm-256color");
  screen.insideScreen = true;
  EXPECT_TRUE(console::Multiplexed(tmuxInKitty));
  EXPECT_TRUE(console::Multiplexed(screen));
  EXPECT_TRUE(console::Multiplexed(Typed("screen-256color")));
  // The device kind 84 is enough by itself, though TERM says xterm and no variable of tmux is set.
  EXPECT_TRUE(console::Multiplexed(Answered("xterm-256color", "", 84)));
  EXPECT_FALSE(console::Multiplexed(Answered("xterm-256color", "XTerm(379)", 41)));
  EXPECT_FALSE(console::Multiplexed(Typed("rxvt-unicode-256color")));
}

TEST(TerminalIdentityTest, ReadsTheAnswersToItsQueries) {
  struct Case {
    std::string bytes;
    bool complete;
    std::string name;
    int kind;
  };
  // Only the primary answer, CSI ? up to c, makes the bytes complete; the secondary one, CSI > up
  // to c, ends in the same letter but does not. So the foot case has its name and kind 1 and is
  // still incomplete. The kind is the first number of the secondary answer, 41 out of 41;379;0. A
  // name cut short is given as far as it came.
  const Case cases[] = {
      {"\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?64;1;2;6;9;15;18;21;22c", true, "XTerm(379)", 41},
      {"\x1b[>85;95;0c\x1b[?1;2c", true, "", 85},
      {"\x1b[?6c", true, "", -1},
      {"\x1bP>|foot(1.16.2)\x1b\\\x1b[>1;11602;0c", false, "foot(1.16.2)", 1},
      {"\x1bP>|kitty(0.32", false, "kitty(0.32", -1},
      {"", false, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    char name[64];
    // Starts at 0, which no case expects, so the -1 for a missing answer has to be written by the
    // call.
    int kind = 0;
    EXPECT_EQ(console::ReadEmulatorAnswers(c.bytes.data(), static_cast<int>(c.bytes.size()), name, sizeof name, kind),
              c.complete);
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(kind, c.kind);
  }
}

// The palette's entries as xterm gives them (ended by ESC \), as urxvt does (by an Esc
// alone), by BEL; an entry cut short or out of range is left out, each entry once.
TEST(TerminalIdentityTest, ReadsThePalettesAnswersIntoWhatSetsItBack) {
  struct Case {
    std::string bytes;
    std::string restore;
  };
  // Each kept entry is written back ending in ESC \, whatever ended it in the answer. In the third
  // case entry 0 comes twice and the first value, 0000/0000/0000, stays. In the fourth, 16 lies
  // past the last entry, 15, and entry 3 breaks off after its red part, so nothing is left to
  // restore.
  const Case cases[] = {
      {"\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;12;rgb:5c5c/5c5c/ffff\x1b\\\x1b[?64c",
       "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;12;rgb:5c5c/5c5c/ffff\x1b\\"},
      {"\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b]4;12;rgb:0000/0000/ffff\x1b\x1b[?1;2c",
       "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;12;rgb:0000/0000/ffff\x1b\\"},
      {"\x1b]4;0;rgb:0000/0000/0000\a\x1b]4;0;rgb:1111/1111/1111\a", "\x1b]4;0;rgb:0000/0000/0000\x1b\\"},
      {"\x1b]4;16;rgb:0000/0000/0000\a\x1b]4;3;rgb:cdcd", ""},
      {"\x1b[?6c", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // Room for all sixteen entries: with four digits a channel, one takes 26 bytes for 0 to 9 and
    // 27 for 10 to 15, so 260 + 162 = 422 and the closing null.
    char restore[640];
    console::ReadPaletteAnswers(c.bytes.data(), static_cast<int>(c.bytes.size()), restore, sizeof restore);
    EXPECT_EQ(std::string(restore), c.restore);
  }
}

}  // namespace
