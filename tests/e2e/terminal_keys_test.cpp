// The terminal's keys, modes, colours and blinking in a real terminal: the probe program
// run in tmux reads bytes as terminal emulators send them (urxvt's, xterm's with
// modifyOtherKeys, the "CSI u" form, Alt as Esc before a control), keeps keypad-transmit
// on while it runs, and draws the PC's colours and its own blinking where the terminal
// asks for them.
#include <gtest/gtest.h>
#include <signal.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

std::string Dump(TmuxSession& session) {
  std::string text;
  for (const std::string& row : session.Rows()) text += row + "\n";
  return text;
}

// The probe, run as a job of a shell with job control: when it stops, the shell says
// so and waits for the file GO, then takes it back into the foreground.
class ProbeRun {
 public:
  explicit ProbeRun(const std::string& term = "xterm-256color", std::vector<std::string> environment = {})
      : session(80, 25, term) {
    std::ofstream script(session.folder() + "/run.sh");
    script << "ulimit -c 0\n"
              "set -m\n"
              "\"$PROBE\" 2>/dev/null\n"
              "printf 'status=%s\\n' \"$?\"\n"
              "while [ ! -e \"$GO\" ]; do sleep 0.05; done\n"
              "fg >/dev/null 2>&1\n"
              "printf 'status=%s\\n' \"$?\"\n"
              "exec sleep 600\n";
    script.close();
    environment.insert(environment.end(), {"PROBE=" FOLIO_PROBE_PATH, "GO=" + session.folder() + "/go",
                                           "FOLIO_SOUND=off", "FOLIO_PRINTER=/dev/null"});
    session.Start({"sh", session.folder() + "/run.sh"}, environment);
    started = session.WaitForText("pid ");
  }

  // Lets the shell take a stopped probe back into the foreground.
  void Go() { std::ofstream(session.folder() + "/go").close(); }

  // Sends bytes as the terminal would for one key press; gives the key bytes the probe
  // shows for it ("0 28"), or what row 20 shows when it shows none in time.
  std::string Press(const std::string& bytes) {
    std::vector<std::string> keys = {"-H"};
    for (char c : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
      keys.push_back(hex);
    }
    session.SendKeys(keys);
    std::string shown = "key " + std::to_string(++presses_) + ":";
    if (!session.WaitForText(shown, 3000)) return Dump(session);
    std::string row = session.Rows()[19];
    return row.substr(shown.size() + 1);
  }

  int ProbePid() {
    for (const std::string& row : session.Rows())
      if (row.rfind("pid ", 0) == 0) return std::stoi(row.substr(4));
    return -1;
  }

  // tmux's view of the pane's keypad-transmit modes: cursor keys and keypad, "11" on.
  std::string KeypadModes() { return session.Format("#{keypad_cursor_flag}#{keypad_flag}"); }

  TmuxSession session;
  bool started = false;

 private:
  int presses_ = 0;
};

struct Press {
  std::string bytes;
  std::string keys;
};

void ExpectPresses(ProbeRun& run, const std::vector<Press>& presses) {
  for (const Press& press : presses) EXPECT_EQ(run.Press(press.bytes), press.keys) << press.bytes.substr(1);
}

const std::string Esc = "\x1b";

TEST(TerminalKeysTest, AltWithEscEnterBackspaceAndTabGivesThePcsExtendedKeys) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  ExpectPresses(run, {{Esc + "\r", "0 28"}, {Esc + "\x7f", "0 14"}, {Esc + "\t", "0 165"}, {Esc + Esc, "0 1"},
                      {Esc, "27"}, {Esc + "q", "0 16"}});
}

TEST(TerminalKeysTest, ReadsModifyOtherKeysAndTheCsiUForm) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  ExpectPresses(run, {{Esc + "[27;5;101~", "5"}, {Esc + "[27;5;120~", "24"}, {Esc + "[27;2;97~", "65"},
                      {Esc + "[27;3;13~", "0 28"}, {Esc + "[114;5u", "18"}, {Esc + "[107;5u", "11"},
                      {Esc + "[81;2u", "81"}, {Esc + "[9;5u", "0 148"}});
}

// urxvt sends Shift+F1 as ESC [23~, which its entry gives as kf11; Shift+F3 as kf13.
TEST(TerminalKeysTest, ReadsTheKeysAsTheEntryOfTheTerminalNamesThem) {
  ProbeRun run("rxvt-unicode");
  ASSERT_TRUE(run.started) << Dump(run.session);
  ExpectPresses(run, {{Esc + "[23~", "0 84"}, {Esc + "[25~", "0 86"}, {Esc + "[34~", "0 93"}, {Esc + "[11~", "0 59"},
                      {Esc + "[7~", "0 71"}, {Esc + "[8~", "0 79"}});
}

// Keypad-transmit is on while the probe runs, off while it is stopped, on again when it
// goes on, and off once it has ended, by a break or by a fatal signal.
TEST(TerminalKeysTest, SwitchesKeypadTransmitOnWhileRunningAndOffOnEveryWayOut) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.KeypadModes() == "11"; }, 3000)) << run.KeypadModes();
  int pid = run.ProbePid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTSTP);
  ASSERT_TRUE(run.session.WaitForText("status=148", 3000)) << Dump(run.session);
  EXPECT_EQ(run.KeypadModes(), "00");
  run.Go();
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.KeypadModes() == "11"; }, 3000)) << run.KeypadModes();
  EXPECT_TRUE(run.session.WaitForText("pid ", 3000)) << Dump(run.session);
  EXPECT_EQ(run.Press("a"), "97");
  kill(pid, SIGTERM);
  ASSERT_TRUE(run.session.WaitForText("status=255", 3000)) << Dump(run.session);
  EXPECT_EQ(run.KeypadModes(), "00");
}

TEST(TerminalKeysTest, KeypadTransmitEndsWithAFatalSignalToo) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.KeypadModes() == "11"; }, 3000)) << run.KeypadModes();
  run.session.SendText("s");  // a segmentation fault
  ASSERT_TRUE(run.session.WaitForText("status=139", 3000)) << Dump(run.session);
  EXPECT_EQ(run.KeypadModes(), "00");
}

// The PC colour numbers in the terminal's order, and the 256-colour table's colours
// nearest to the VGA's values of them.
constexpr int terminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int vgaTable[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

TEST(TerminalKeysTest, DrawsThePcsColoursWhereTheTerminalDeclaresDirectColour) {
  struct Case {
    std::vector<std::string> environment;
    bool vga;
  };
  const Case cases[] = {{{"COLORTERM=truecolor"}, true},
                        {{"COLORTERM=24bit"}, true},
                        {{"COLORTERM=truecolor", "FOLIO_COLOURS=terminal"}, false},
                        {{}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.empty() ? "no COLORTERM" : c.environment.back());
    ProbeRun run("xterm-256color", c.environment);
    ASSERT_TRUE(run.started) << Dump(run.session);
    e2e::PaneCells cells = run.session.Cells();
    for (int background = 0; background < 8; ++background)
      for (int text = 0; text < 16; ++text) {
        const e2e::PaneCell& cell = cells[static_cast<size_t>(5 + background)][static_cast<size_t>(text)];
        int theme = text < 8 ? terminalOrder[text] : 8 + terminalOrder[text - 8];
        EXPECT_EQ(cell.foreground, c.vga ? vgaTable[text] : theme) << text << " on " << background;
        EXPECT_EQ(cell.background, c.vga ? vgaTable[background] : terminalOrder[background]) << text << " on " << background;
      }
  }
}

// An entry with direct colour (as xterm-direct, kitty-direct ...), made here with tic:
// its colours are red, green and blue values, and get the VGA's (its black, 0, is the
// theme's black, as such entries give the values below 8).
TEST(TerminalKeysTest, DrawsTheVgaValuesThroughAnEntryWithDirectColour) {
  char folder[] = "/tmp/folio-terminfo-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string source = std::string(folder) + "/direct.src";
  std::ofstream(source) << "folio-direct|xterm with direct colour,\n"
                           "\tcolors#0x1000000, pairs#0x10000, RGB,\n"
                           "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m,\n"
                           "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m,\n"
                           "\tuse=xterm-256color,\n";
  std::string compile = "tic -x -o '" + std::string(folder) + "' '" + source + "' 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "tic (ncurses-bin) compiles the test's entry";
  ProbeRun run("folio-direct", {"TERMINFO=" + std::string(folder)});
  ASSERT_TRUE(run.started) << Dump(run.session);
  e2e::PaneCells cells = run.session.Cells();
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
  const int vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  auto expected = [&](int pc) { return pc == 0 ? 0 : e2e::DirectColour | vga[pc]; };
  for (int background = 0; background < 8; ++background)
    for (int text = 0; text < 16; ++text) {
      const e2e::PaneCell& cell = cells[static_cast<size_t>(5 + background)][static_cast<size_t>(text)];
      EXPECT_EQ(cell.foreground, expected(text)) << text << " on " << background;
      EXPECT_EQ(cell.background, expected(background)) << text << " on " << background;
    }
}

// kitty and alacritty show no blinking text: the probe's blinking word comes and goes,
// drawn by the reader, and its steady one stays.
TEST(TerminalKeysTest, BlinksTheBlinkingTextItselfWhereTheTerminalCannot) {
  ProbeRun run("xterm-256color", {"KITTY_WINDOW_ID=1"});
  ASSERT_TRUE(run.started) << Dump(run.session);
  bool shown = false, hidden = false;
  auto start = std::chrono::steady_clock::now();
  while (!(shown && hidden) && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    e2e::PaneCells cells = run.session.Cells();
    std::string word;
    for (size_t column = 0; column < 5; ++column) {
      EXPECT_FALSE(cells[14][column].blink);
      word += cells[14][column].text;
    }
    EXPECT_EQ(cells[14][6].text + cells[14][7].text, "ST");
    if (word == "BLINK") shown = true;
    if (word == "     ") hidden = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(hidden);
}

}  // namespace
