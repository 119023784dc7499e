// The terminal backend in a real terminal: the probe program run in tmux at 80 x 25
// shows the code page 437 glyphs and the PC colours, reports the key bytes of real key
// presses, asks for a larger window when the terminal is too small, and leaves the
// terminal as it found it on each way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::CellAt;
using e2e::PaneCell;
using e2e::TmuxSession;

std::string Dump(TmuxSession& session) {
  std::string text;
  for (const std::string& row : session.Rows()) text += row + "\n";
  return text;
}

// The probe, run by a shell that then reports how the program left the terminal.
class ProbeRun {
 public:
  // prelude: shell commands run before the probe starts.
  explicit ProbeRun(const std::string& term = "xterm-256color", const std::string& prelude = "")
      : session(80, 25, term) {
    std::ofstream script(session.folder() + "/run.sh");
    script << "ulimit -c 0\n"
           << prelude << "\n"
              "(\"$PROBE\" 2>\"$ERRORS\")\n"  // the shell's word on a fatal signal stays out of ERRORS
              "status=$?\n"
              "printf 'status=%s\\n' \"$status\"\n"
              "printf 'modes:'; stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo"
              " | tr '\\n' ' '; echo\n"
              "echo done\n"
              "exec sleep 600\n";  // keeps the pane alive (a dead pane shows no cursor) until the server stops
    script.close();
    session.Start({"sh", session.folder() + "/run.sh"},
                  {"PROBE=" FOLIO_PROBE_PATH, "ERRORS=" + errorsFile(), "FOLIO_SOUND=off", "FOLIO_PRINTER=/dev/null"});
    started = session.WaitForText("pid ");
  }

  std::string errorsFile() const { return session.folder() + "/errors"; }

  std::string Errors() const {
    std::ifstream file(errorsFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  int ProbePid() {
    for (const std::string& row : session.Rows())
      if (row.rfind("pid ", 0) == 0) return std::stoi(row.substr(4));
    return -1;
  }

  // After the probe has ended: its status as the shell saw it, and the terminal back in
  // line mode with echo, on the normal screen, cursor shown, colours reset.
  void ExpectRestoredAfterExit(int expectedStatus) {
    ASSERT_TRUE(session.WaitForText("done")) << Dump(session);
    std::vector<std::string> rows = session.Rows(true);
    size_t statusRow = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind("status=", 0) == 0) statusRow = i;
    ASSERT_LT(statusRow + 1, rows.size()) << Dump(session);
    EXPECT_EQ(rows[statusRow], "status=" + std::to_string(expectedStatus));
    EXPECT_EQ(rows[statusRow + 1], "modes:icanon echo") << "stty shows the modes left behind";
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
    EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
    e2e::PaneCells cells = session.Cells(true);
    ASSERT_GT(cells.size(), statusRow);
    for (const PaneCell& cell : cells[statusRow]) {
      EXPECT_EQ(cell.foreground, -1);
      EXPECT_EQ(cell.background, -1);
      EXPECT_FALSE(cell.bold || cell.blink || cell.reverse);
    }
  }

  TmuxSession session;
  bool started = false;
};

TEST(TerminalProbeTest, ShowsCodePage437Glyphs) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  struct Glyph {
    int code;
    const char* text;
  };
  const Glyph glyphs[] = {
      {0, " "},    {1, "☺"},    {2, "☻"},    {3, "♥"},    {7, "•"},    {8, "◘"},    {10, "◙"},   {13, "♪"},
      {15, "☼"},   {16, "►"},   {24, "↑"},   {27, "←"},   {31, "▼"},   {32, " "},   {65, "A"},   {126, "~"},
      {127, "⌂"},  {128, "Ç"},  {130, "é"},  {156, "£"},  {176, "░"},  {177, "▒"},  {178, "▓"},  {179, "│"},
      {186, "║"},  {187, "╗"},  {188, "╝"},  {191, "┐"},  {192, "└"},  {196, "─"},  {197, "┼"},  {200, "╚"},
      {201, "╔"},  {205, "═"},  {206, "╬"},  {219, "█"},  {220, "▄"},  {223, "▀"},  {224, "α"},  {225, "ß"},
      {227, "π"},  {230, "µ"},  {236, "∞"},  {241, "±"},  {248, "°"},  {251, "√"},  {254, "■"},  {255, " "},
  };
  e2e::PaneCells cells = run.session.Cells();
  for (const Glyph& glyph : glyphs)
    EXPECT_EQ(CellAt(cells, glyph.code % 64 + 1, glyph.code / 64 + 1).text, glyph.text) << "code " << glyph.code;
}

// The PC colour numbers in the terminal's order: blue and red, cyan and brown swap.
constexpr int terminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TEST(TerminalProbeTest, ShowsThePcColoursInTheTerminalsOrder) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  e2e::PaneCells cells = run.session.Cells();
  for (int background = 0; background < 8; ++background)
    for (int text = 0; text < 16; ++text) {
      const PaneCell& cell = CellAt(cells, text + 1, background + 6);
      int expected = text < 8 ? terminalOrder[text] : 8 + terminalOrder[text - 8];
      EXPECT_EQ(cell.foreground, expected) << "text " << text << " on " << background;
      EXPECT_EQ(cell.background, terminalOrder[background]) << "text " << text << " on " << background;
      EXPECT_FALSE(cell.bold || cell.blink) << "text " << text << " on " << background;
    }
  for (int column = 1; column <= 5; ++column) EXPECT_TRUE(CellAt(cells, column, 15).blink) << column;
  for (int column = 7; column <= 11; ++column) EXPECT_FALSE(CellAt(cells, column, 15).blink) << column;
  EXPECT_EQ(CellAt(cells, 7, 15).foreground, 8 + 3);
}

TEST(TerminalProbeTest, ShowsBrightTextAsBoldWithEightColours) {
  ProbeRun run("xterm");
  ASSERT_TRUE(run.started) << Dump(run.session);
  e2e::PaneCells cells = run.session.Cells();
  for (int background = 0; background < 8; ++background)
    for (int text = 0; text < 16; ++text) {
      const PaneCell& cell = CellAt(cells, text + 1, background + 6);
      EXPECT_EQ(cell.foreground, terminalOrder[text % 8]) << "text " << text << " on " << background;
      EXPECT_EQ(cell.background, terminalOrder[background]) << "text " << text << " on " << background;
      EXPECT_EQ(cell.bold, text >= 8) << "text " << text << " on " << background;
    }
}

TEST(TerminalProbeTest, ReportsRealKeyPressesAsPcKeyBytes) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  struct Press {
    std::string key;  // a tmux key name, or text sent literally when literal is set
    std::string bytes;
    bool literal = false;
  };
  const Press presses[] = {
      {"Up", "0 72"},     {"Down", "0 80"},    {"Left", "0 75"},   {"Right", "0 77"},  {"PPage", "0 73"},
      {"NPage", "0 81"},  {"Home", "0 71"},    {"End", "0 79"},    {"IC", "0 82"},     {"DC", "0 83"},
      {"F1", "0 59"},     {"F2", "0 60"},      {"F3", "0 61"},     {"F4", "0 62"},     {"F5", "0 63"},
      {"F6", "0 64"},     {"F7", "0 65"},      {"F8", "0 66"},     {"F9", "0 67"},     {"F10", "0 68"},
      {"Escape", "27"},   {"Enter", "13"},     {"Tab", "9"},       {"BSpace", "8"},    {"C-a", "1"},
      {"C-s", "19"},      {"C-q", "17"},       {"C-c", "3"},       {"C-z", "26"},      {"C-d", "4"},
      {"a", "97", true},  {"Q", "81", true},   {"é", "130", true}, {"£", "156", true}, {"ü", "129", true},
      {"€", "", true},    {"Escape", "27"},    {"KPEnter", "13"},
      // Alt, Ctrl and Shift with letters, digits, function and cursor keys.
      {"M-x", "0 45"},    {"M-X", "0 45"},     {"M-q", "0 16"},    {"M-m", "0 50"},    {"M-1", "0 120"},
      {"M-0", "0 129"},   {"M--", "0 130"},    {"M-=", "0 131"},   {"M-F1", "0 104"},  {"M-F9", "0 112"},
      {"S-F1", "0 84"},   {"C-F1", "0 94"},    {"C-F10", "0 103"}, {"F11", "0 133"},   {"F12", "0 134"},
      {"S-F11", "0 135"}, {"C-F12", "0 138"},  {"M-F12", "0 140"}, {"C-Up", "0 141"},  {"C-Down", "0 145"},
      {"C-Left", "0 115"}, {"C-Right", "0 116"}, {"C-Home", "0 119"}, {"C-End", "0 117"}, {"C-PPage", "0 132"},
      {"C-NPage", "0 118"}, {"M-Up", "0 152"}, {"M-Down", "0 160"}, {"M-Left", "0 155"}, {"M-Right", "0 157"},
      {"M-Home", "0 151"}, {"M-End", "0 159"}, {"M-PPage", "0 153"}, {"M-NPage", "0 161"}, {"S-Up", "0 72"},
      {"C-M-Up", "0 152"}, {"C-S-Up", "0 141"},
  };
  int press = 0;
  for (const Press& p : presses) {
    SCOPED_TRACE("key " + p.key);
    if (p.literal)
      run.session.SendText(p.key);
    else
      run.session.SendKeys({p.key});
    if (p.bytes.empty()) continue;  // ignored: the next press must show the next number
    std::string expected = "key " + std::to_string(++press) + ": " + p.bytes;
    ASSERT_TRUE(run.session.WaitForText("key " + std::to_string(press) + ":")) << Dump(run.session);
    EXPECT_EQ(run.session.Rows().at(19), expected);
  }
  // The cursor stands where the model has it: after the text of row 20.
  EXPECT_EQ(run.session.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"),
            "1 " + std::to_string(run.session.Rows().at(19).size()) + " 19");
}

// A terminal whose keypad is in application mode (as a program before may have left
// it) sends ESC O sequences for the keypad's keys: the signs are read as printed on
// them, its Enter as Enter, and its digit keys, which send the digits themselves with
// NumLock on, as their cursor functions.
TEST(TerminalProbeTest, ReadsTheKeypadInApplicationMode) {
  ProbeRun run("xterm-256color", "printf '\\033='");
  ASSERT_TRUE(run.started) << Dump(run.session);
  const std::pair<std::string, std::string> presses[] = {
      {"KPEnter", "13"}, {"KP0", "0 82"}, {"KP9", "0 73"}, {"KP8", "0 72"}, {"KP*", "42"}, {"KP+", "43"},
      {"KP-", "45"},     {"KP/", "47"},
  };
  int press = 0;
  for (const auto& [key, bytes] : presses) {
    SCOPED_TRACE("key " + key);
    run.session.SendKeys({key});
    ASSERT_TRUE(run.session.WaitForText("key " + std::to_string(++press) + ":")) << Dump(run.session);
    EXPECT_EQ(run.session.Rows().at(19), "key " + std::to_string(press) + ": " + bytes);
  }
}

TEST(TerminalProbeTest, AsksForALargerWindowUntilItIsLargeEnough) {
  ProbeRun run;
  ASSERT_TRUE(run.started) << Dump(run.session);
  const std::string notice = "This window is too small.";
  for (auto [columns, rows] : {std::pair{60, 20}, std::pair{80, 24}, std::pair{79, 25}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    run.session.Resize(columns, rows);
    ASSERT_TRUE(run.session.WaitForText(notice)) << Dump(run.session);
    EXPECT_EQ(run.session.Rows().at(0), notice);
    run.session.Resize(80, 25);
    ASSERT_TRUE(run.session.WaitForText("pid ")) << Dump(run.session);
    EXPECT_EQ(run.session.Rows().at(3).substr(0, 9), "└┴┬");
  }
  run.session.Resize(100, 30);  // larger is fine: the screen stays in the top-left corner
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return run.session.Format("#{pane_width}") == "100"; }));
  run.session.SendKeys({"Up"});
  ASSERT_TRUE(run.session.WaitForText("key 1: 0 72")) << Dump(run.session);
  EXPECT_EQ(run.session.Rows().at(5).substr(0, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(run.session.Rows().at(19), "key 1: 0 72");
}

// Each way out: the orderly exit, the error exit (one line on standard error), an
// exception nobody catches, a fatal signal, and the four break signals.
TEST(TerminalProbeTest, EveryWayOutLeavesTheTerminalAsItWasFound) {
  struct WayOut {
    std::string key;  // typed, or empty to send the signal
    int signal;
    int status;
    std::string errors;
  };
  const WayOut ways[] = {
      {"x", 0, 0, ""},
      {"e", 0, 5, "folio: reading probe.txt: Input/output error\n"},
      {"t", 0, 128 + SIGABRT, "folio: unexpected failure: probe failure\n"},
      {"s", 0, 128 + SIGSEGV, ""},
      {"", SIGTERM, 255, ""},
      {"", SIGINT, 255, ""},
      {"", SIGHUP, 255, ""},
      {"", SIGQUIT, 255, ""},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.key.empty() ? "signal " + std::to_string(way.signal) : "key " + way.key);
    ProbeRun run;
    ASSERT_TRUE(run.started) << Dump(run.session);
    if (way.key.empty()) {
      int pid = run.ProbePid();
      ASSERT_GT(pid, 0) << Dump(run.session);
      ASSERT_EQ(kill(pid, way.signal), 0);
    } else {
      run.session.SendText(way.key);
    }
    run.ExpectRestoredAfterExit(way.status);
    EXPECT_EQ(run.Errors(), way.errors);
  }
}

}  // namespace
