// The reader against the faults of a real terminal, in tmux: the window made smaller
// than 80 x 25 and large again on every screen, the break signals on every screen,
// terminal types from xterm-256color down to dumb, and a locale without UTF-8.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/sample_title_screen.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/book_folder.h"
#include "tests/support/program_paths.h"

namespace {

using e2e::CellAt;
using e2e::PaneCell;
using e2e::PaneCells;
using e2e::TmuxSession;

// Every case runs the reader: without it each would wait out its screens in vain.
class ProgramPaths : public ::testing::Environment {
  void SetUp() override { ASSERT_EQ(testing_support::MissingProgramPaths(), ""); }
};
const auto* const programPaths = ::testing::AddGlobalTestEnvironment(new ProgramPaths);

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Trimmed(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// A shell in the pane starts folio in the book folder, through a second shell that
// leaves folio's process id in a file before it becomes folio. When folio has ended, the
// shell reports the exit status and the line modes that stty finds, and stays.
constexpr char RunScript[] =
    "ulimit -c 0\n"
    "cd \"$BOOK\" || exit 1\n"
    "sh -c 'echo $$ >\"$PIDFILE.new\" && mv \"$PIDFILE.new\" \"$PIDFILE\" && exec \"$FOLIO\" 2>\"$ERRORS\"'\n"
    "status=$?\n"
    "printf 'status=%s\\n' \"$status\"\n"
    "printf 'modes:'; stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo\n"
    "echo done\n"
    "exec sleep 600\n";

// The same with job control, as in an interactive shell: when folio stops, the shell
// reports it with the line modes found then, sets line mode and echo as a shell does,
// and once the file $GO is there takes folio back into the foreground with fg.
constexpr char JobControlScript[] =
    "ulimit -c 0\n"
    "set -m\n"
    "cd \"$BOOK\" || exit 1\n"
    "sh -c 'echo $$ >\"$PIDFILE.new\" && mv \"$PIDFILE.new\" \"$PIDFILE\" && exec \"$FOLIO\" 2>\"$ERRORS\"'\n"
    "printf 'stopped=%s\\n' \"$?\"\n"
    "printf 'stopped with:'; stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo\n"
    "stty icanon echo\n"
    "while [ ! -e \"$GO\" ]; do sleep 0.05; done\n"
    "fg >/dev/null\n"
    "status=$?\n"
    "printf 'status=%s\\n' \"$status\"\n"
    "printf 'modes:'; stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo\n"
    "echo done\n"
    "exec sleep 600\n";

struct Ending {
  int status = -1;
  std::string modes;              // "icanon echo" when line mode and echo are back on
  std::vector<std::string> rest;  // every other row of the pane, history included
};

struct Terminal {
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";
};

class FaultRun {
 public:
  explicit FaultRun(const Terminal& terminal = {}, const std::string& book = testing_support::SourceFolder() + "/book",
                    const char* script = RunScript)
      : session(terminal.columns, terminal.rows, terminal.term, terminal.locale) {
    std::ofstream(session.folder() + "/run.sh") << script;
    session.Start({"sh", session.folder() + "/run.sh"},
                  {"FOLIO=" + testing_support::FolioBinary(), "BOOK=" + book, "PIDFILE=" + session.folder() + "/pid",
                   "ERRORS=" + session.folder() + "/errors", "GO=" + session.folder() + "/go", "FOLIO_SOUND=off",
                   "FOLIO_PRINTER=" + session.folder() + "/printer.out"});
  }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows = session.Rows();
    for (std::string& row : rows) row = Trimmed(row);
    return rows;
  }

  bool WaitForScreen(const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMillis = 10000) {
    return TmuxSession::WaitUntil([&] { return done(Screen()); }, timeoutMillis);
  }

  // Waits until the text shows and the screen has then not changed for a quarter of a
  // second: the reader has drawn all it draws before it waits for a key.
  bool WaitForSettledText(const std::string& text) {
    if (!session.WaitForText(text)) return false;
    std::string last = Picture();
    auto since = std::chrono::steady_clock::now();
    return TmuxSession::WaitUntil([&] {
      std::string now = Picture();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(250);
    });
  }

  // What the eye sees, and the cursor: each cell up to the row's last non-blank one, a
  // blank by its background alone, any other cell by its colours and attributes too. (The
  // colour of a blank's text, and blanks after the last character, which the terminal
  // library may send as erasures that a capture does not show, make no difference.)
  std::string Picture() {
    std::string picture = session.Format("cursor #{cursor_flag} #{cursor_x} #{cursor_y}\n");
    for (const std::vector<PaneCell>& row : session.Cells()) {
      size_t end = row.size();
      while (end > 0 && row[end - 1].text == " ") --end;
      for (size_t i = 0; i < end; ++i) {
        const PaneCell& c = row[i];
        if (c.text == " ")
          picture += "[" + std::to_string(c.background) + (c.reverse ? "r" : "") + "]";
        else
          picture += c.text + "[" + std::to_string(c.foreground) + "," + std::to_string(c.background) +
                     (c.bold ? "b" : "") + (c.blink ? "k" : "") + (c.reverse ? "r" : "") + (c.lineDrawing ? "l" : "") +
                     "]";
      }
      picture += "\n";
    }
    return picture;
  }

  int FolioPid() {
    std::string pid;
    TmuxSession::WaitUntil([&] { return !(pid = FileText(session.folder() + "/pid")).empty(); });
    return pid.empty() ? -1 : std::atoi(pid.c_str());
  }

  std::string Errors() { return FileText(session.folder() + "/errors"); }

  std::optional<Ending> WaitForEnding() {
    // The shell's last line stands on a row of its own; the book's text may hold the word.
    std::vector<std::string> rows;
    bool done = TmuxSession::WaitUntil([&] {
      rows = session.Rows(true);
      return std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return Trimmed(row) == "done"; });
    });
    if (!done) return std::nullopt;
    for (size_t i = 0; i + 2 < rows.size(); ++i) {
      // The report begins its row, unless the strings that restore the screen could not go out.
      size_t at = rows[i].find("status=");
      if (at == std::string::npos || rows[i + 1].rfind("modes:", 0) != 0) continue;
      Ending ending{std::atoi(rows[i].c_str() + at + 7), Trimmed(rows[i + 1].substr(6)), {}};
      for (size_t k = 0; k < rows.size(); ++k)
        if (k < i || k > i + 2) ending.rest.push_back(Trimmed(rows[k]));
      return ending;
    }
    return std::nullopt;
  }

  std::string Dump() {
    std::string text = "the screen:\n";
    for (const std::string& row : session.Rows()) text += row + "\n";
    return text;
  }

  TmuxSession session;
};

// Runs one case per index, all side by side: each case is a run of its own in its own
// tmux server, so a table takes the time of its slowest case.
void RunSideBySide(int count, const std::function<void(int)>& runCase) {
  std::vector<std::thread> runs;
  for (int index = 0; index < count; ++index) runs.emplace_back(runCase, index);
  for (std::thread& run : runs) run.join();
}

bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

bool AllBlank(const std::vector<std::string>& rows) {
  for (const std::string& row : rows)
    if (!row.empty()) return false;
  return true;
}

// The screens of the reader, each reached from the one before it with the sample book;
// autoscroll is the one that waits in pauses rather than for a key.
enum class Screen { Menu, Reading, SearchBox, SearchHit, Help, PrintBox, Autoscroll };

const char* Name(Screen screen) {
  constexpr const char* names[] = {"menu",        "reading page", "search box", "search hit",
                                   "help screen", "print box",    "autoscroll"};
  return names[static_cast<int>(screen)];
}

// The text that shows the screen is up.
std::string Marker(Screen screen) {
  switch (screen) {
    case Screen::Menu: return "QUIT";
    case Screen::Reading: return "Press <F1> for Help & Options.";
    case Screen::SearchBox: return "What are you looking for?";
    case Screen::SearchHit: return "] to continue search. Press ";
    case Screen::Help: return "Press any key to continue";
    case Screen::PrintBox: return "press <Y>. Press <N> to abort.";
    case Screen::Autoscroll: return "";  // no text of its own: see GoTo
  }
  return "";
}

// Brings a fresh run to the screen; false when a step did not show its screen.
bool GoTo(FaultRun& run, Screen screen) {
  if (!run.session.WaitForText(Marker(Screen::Menu))) return false;
  if (screen == Screen::Menu) return true;
  run.session.SendKeys({"Enter"});
  if (!run.session.WaitForText(Marker(Screen::Reading))) return false;
  switch (screen) {
    case Screen::Menu:
    case Screen::Reading: return true;
    case Screen::SearchBox:
    case Screen::SearchHit:
      run.session.SendText("s");
      if (!run.session.WaitForText(Marker(Screen::SearchBox))) return false;
      if (screen == Screen::SearchBox) return true;
      run.session.SendText("keys");
      run.session.SendKeys({"Enter"});
      return run.session.WaitForText(Marker(Screen::SearchHit));
    case Screen::Help:
      run.session.SendKeys({"F1"});
      return run.session.WaitForText(Marker(Screen::Help));
    case Screen::PrintBox:
      run.session.SendText("p");
      return run.session.WaitForText(Marker(Screen::PrintBox));
    case Screen::Autoscroll:  // the slowest speed: the first line moves at once, the next after 5 s
      run.session.SendText("1");
      return run.WaitForScreen([](const std::vector<std::string>& rows) {
        return !rows.empty() && rows[0] != "HOW TO USE THIS READER";
      });
  }
  return false;
}

// The notice for a window of this size, row by row (cut to its width).
std::vector<std::string> SmallWindowNotice(int columns, int rows) {
  std::vector<std::string> notice = {
      "This window is too small.",
      "Please make it at least",
      "80 columns wide and 25 rows high.",
      "It is " + std::to_string(columns) + " columns wide and " + std::to_string(rows) + " rows high.",
      "",
      "Esc, Q or Ctrl-C ends the reader.",
  };
  for (std::string& row : notice) row = Trimmed(row.substr(0, static_cast<size_t>(columns)));
  return notice;
}

// Whether the pane shows that notice and nothing else.
std::function<bool(const std::vector<std::string>&)> ShowsNotice(int columns, int rows) {
  return [=](const std::vector<std::string>& shown) {
    std::vector<std::string> notice = SmallWindowNotice(columns, rows);
    notice.resize(static_cast<size_t>(rows));
    return shown == notice;
  };
}

// Made smaller than 80 x 25, each screen gives way to the notice; made large again, it
// comes back cell for cell with the cursor where it was, and the next key does its work.
TEST(TerminalFaultsTest, ResizeBelowTheScreenSizeAndBackOnEveryScreen) {
  struct Case {
    Screen screen;
    int columns, rows;             // the smaller window
    std::string key;               // the next key: a tmux key name, or text when literal
    bool literal;
    std::string after;             // what then shows
  };
  const Case cases[] = {
      {Screen::Menu, 79, 25, "Enter", false, Marker(Screen::Reading)},
      {Screen::Reading, 79, 24, "F1", false, Marker(Screen::Help)},
      {Screen::SearchBox, 80, 24, "keys\r", true, Marker(Screen::SearchHit)},
      {Screen::SearchHit, 40, 12, "Escape", false, Marker(Screen::Reading)},
      {Screen::Help, 79, 25, "Space", false, Marker(Screen::Reading)},
      {Screen::PrintBox, 80, 10, "n", true, Marker(Screen::Reading)},
  };
  RunSideBySide(std::size(cases), [&](int index) {
    const Case& c = cases[index];
    SCOPED_TRACE(Name(c.screen));
    FaultRun run;
    ASSERT_TRUE(GoTo(run, c.screen)) << run.Dump();
    ASSERT_TRUE(run.WaitForSettledText(Marker(c.screen))) << run.Dump();
    std::string before = run.Picture();

    run.session.Resize(c.columns, c.rows);
    EXPECT_TRUE(run.WaitForScreen(ShowsNotice(c.columns, c.rows))) << run.Dump();
    run.session.Resize(80, 25);
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.Picture() == before; }))
        << "before:\n" << before << "after:\n" << run.Picture();

    if (c.literal)
      run.session.SendText(c.key);
    else
      run.session.SendKeys({c.key});
    EXPECT_TRUE(run.WaitForScreen([&](const std::vector<std::string>& rows) {
      return Shows(rows, c.after) && !Shows(rows, Marker(c.screen));
    })) << run.Dump();
  });
}

// Many resizes in quick succession, as when a window edge is dragged: the last one counts.
TEST(TerminalFaultsTest, ARunOfResizesEndsWithTheScreenAsBefore) {
  FaultRun run;
  ASSERT_TRUE(GoTo(run, Screen::Help)) << run.Dump();
  ASSERT_TRUE(run.WaitForSettledText(Marker(Screen::Help))) << run.Dump();
  std::string before = run.Picture();
  for (int step = 0; step < 12; ++step) run.session.Resize(60 + 4 * step, 18 + step);  // up to 104 x 29
  run.session.Resize(80, 25);
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.Picture() == before; }))
      << "before:\n" << before << "after:\n" << run.Picture();
  run.session.SendKeys({"Space"});
  EXPECT_TRUE(run.session.WaitForText(Marker(Screen::Reading))) << run.Dump();
}


TEST(TerminalFaultsTest, StartsInASmallWindowWithTheNoticeUntilItIsEnlarged) {
  FaultRun run({79, 24});
  ASSERT_TRUE(run.WaitForScreen(ShowsNotice(79, 24))) << run.Dump();
  run.session.Resize(80, 25);
  ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
      << run.Dump();
  run.session.SendKeys({"Enter"});
  EXPECT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) {
    return rows.size() == 25 && rows[0] == "HOW TO USE THIS READER" && rows[24].find("<F1>") != std::string::npos;
  })) << run.Dump();
}

// On the notice, Esc, Q and Ctrl-C end the reader as Esc on the menu does: status 0,
// the terminal as it was found. (That other keys are thrown away, and that the position
// is kept, is shown on a pty and in the resuming tests.)
TEST(TerminalFaultsTest, EscQAndCtrlCOnTheNoticeEndTheReaderInOrder) {
  const std::pair<const char*, bool> keys[] = {{"Escape", false}, {"q", true}, {"C-c", false}};
  RunSideBySide(std::size(keys), [&](int index) {
    auto [key, literal] = keys[index];
    SCOPED_TRACE(key);
    FaultRun run({80, 24});
    ASSERT_TRUE(run.WaitForScreen(ShowsNotice(80, 24))) << run.Dump();
    if (literal)
      run.session.SendText(key);
    else
      run.session.SendKeys({key});
    std::optional<Ending> ending = run.WaitForEnding();
    ASSERT_TRUE(ending) << run.Dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_EQ(ending->modes, "icanon echo");
    EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    EXPECT_EQ(run.Errors(), "");
  });
}

// What a break signal must leave: the status of a break, line mode and echo back on, the
// normal screen (which held nothing before), the cursor shown, nothing on standard error.
// Without a screen of the program's own, the screen must have been cleared: its rows
// but the shell's report are blank (tmux keeps what a clear takes away in its history).
void ExpectBrokenOffCleanly(FaultRun& run, bool ownScreen) {
  std::optional<Ending> ending = run.WaitForEnding();
  ASSERT_TRUE(ending) << run.Dump();
  EXPECT_EQ(ending->status, 255);
  EXPECT_EQ(ending->modes, "icanon echo");
  std::vector<std::string> rows = ownScreen ? ending->rest : run.Screen();
  if (!ownScreen)
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const std::string& row) {
                                return row.rfind("status=", 0) == 0 || row.rfind("modes:", 0) == 0 || row == "done";
                              }),
               rows.end());
  EXPECT_TRUE(AllBlank(rows)) << run.Dump();
  EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(run.Errors(), "");
}

// Esc on the title screen: the reader ends with status 0 and the terminal is restored.
void ExpectEscEndsInOrder(FaultRun& run) {
  run.session.SendKeys({"Escape"});
  std::optional<Ending> ending = run.WaitForEnding();
  ASSERT_TRUE(ending) << run.Dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(ending->modes, "icanon echo");
  EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

// A break signal on every screen, each a fresh run, the signals taken in turn (each
// signal in each of the platform's waits is shown on a pty). Where the terminal has no
// screen of the program's own (TERM=linux), the last frame is cleared all the same.
TEST(TerminalFaultsTest, BreakSignalsOnEveryScreenLeaveTheTerminalRestored) {
  struct Case {
    Screen screen;
    int signal;
    std::string term;
  };
  const Case cases[] = {
      {Screen::Menu, SIGHUP, "xterm-256color"},      {Screen::Reading, SIGTERM, "xterm-256color"},
      {Screen::SearchBox, SIGINT, "xterm-256color"}, {Screen::SearchHit, SIGHUP, "xterm-256color"},
      {Screen::Help, SIGTERM, "xterm-256color"},     {Screen::PrintBox, SIGINT, "xterm-256color"},
      {Screen::Autoscroll, SIGTERM, "xterm-256color"}, {Screen::Reading, SIGHUP, "linux"},
      {Screen::Autoscroll, SIGINT, "linux"},
  };
  RunSideBySide(std::size(cases), [&](int index) {
    const Case& c = cases[index];
    SCOPED_TRACE(std::string(Name(c.screen)) + ", " + sigabbrev_np(c.signal) + ", " + c.term);
    FaultRun run({80, 25, c.term});
    ASSERT_TRUE(GoTo(run, c.screen)) << run.Dump();
    int pid = run.FolioPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0);
    ExpectBrokenOffCleanly(run, c.term != "linux");
  });
}

// Whether the process has ended: gone, or a zombie its parent has not yet collected.
bool Ended(int pid) {
  std::string stat = FileText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close, 3, ") Z") == 0);
}

// Resized to a huge window, the reader sends one large update of its screen (megabytes
// on a terminal type whose erasures do not take the background colour), which neither
// holds the reader (it still takes keys) nor a break signal (which ends it within a
// second).
TEST(TerminalFaultsTest, AHugeWindowHoldsNeitherTheReaderNorABreak) {
  const std::pair<int, int> sizes[] = {{3000, 800}, {4000, 1000}};
  RunSideBySide(std::size(sizes), [&](int index) {
    auto [columns, rows] = sizes[index];
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    FaultRun run({100, 30, "tmux-256color"});
    ASSERT_TRUE(GoTo(run, Screen::Reading)) << run.Dump();
    int pid = run.FolioPid();
    ASSERT_GT(pid, 0);
    run.session.Resize(columns, rows);
    run.session.SendKeys({"F1"});
    EXPECT_TRUE(run.session.WaitForText(Marker(Screen::Help))) << run.Dump();
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return Ended(pid); }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000));
  });
}

// A signal the reader does not catch, whose default action ends the process, still finds
// the terminal given back first; the process then ends as that signal ends it. (Every
// such signal is sent on a pty; here two, to the reader itself.)
TEST(TerminalFaultsTest, SignalsThatEndTheProcessLeaveTheTerminalRestored) {
  const int signals[] = {SIGUSR1, SIGRTMIN};
  RunSideBySide(std::size(signals), [&](int index) {
    int signal = signals[index];
    SCOPED_TRACE(sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : "RTMIN");
    FaultRun run;
    ASSERT_TRUE(GoTo(run, Screen::Reading)) << run.Dump();
    int pid = run.FolioPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    std::optional<Ending> ending = run.WaitForEnding();
    ASSERT_TRUE(ending) << run.Dump();
    EXPECT_EQ(ending->status, 128 + signal);
    EXPECT_EQ(ending->modes, "icanon echo");
    EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    EXPECT_FALSE(Shows(ending->rest, Marker(Screen::Reading))) << run.Dump();
    EXPECT_EQ(run.Errors(), "");
  });
}

// Stopped by SIGTSTP, the reader gives the terminal back as it found it; stopped by
// SIGSTOP, which cannot be caught, it leaves it as it is. Either way, taken back into the
// foreground by a shell that has meanwhile written on the terminal and set line mode and
// echo, it sets its own modes again (a key acts at once and is not echoed) and draws the
// whole screen afresh.
TEST(TerminalFaultsTest, StoppedAndContinuedTheReaderSetsItsModesAgainAndRedraws) {
  const int signals[] = {SIGTSTP, SIGSTOP};
  RunSideBySide(std::size(signals), [&](int index) {
    int signal = signals[index];
    SCOPED_TRACE(sigabbrev_np(signal));
    FaultRun run({}, testing_support::SourceFolder() + "/book", JobControlScript);
    ASSERT_TRUE(GoTo(run, Screen::Reading)) << run.Dump();
    ASSERT_TRUE(run.WaitForSettledText(Marker(Screen::Reading))) << run.Dump();
    std::string before = run.Picture();
    int pid = run.FolioPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    ASSERT_TRUE(run.session.WaitForText("stopped with:")) << run.Dump();
    if (signal == SIGTSTP) {
      EXPECT_TRUE(run.session.WaitForText("stopped with:icanon echo")) << run.Dump();
      EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    }
    std::ofstream(run.session.folder() + "/go") << "";
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return run.Picture() == before; }))
        << "before:\n" << before << "after:\n" << run.Picture();
    run.session.SendKeys({"Down"});
    EXPECT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) {
      return !rows.empty() && rows[0] != "HOW TO USE THIS READER" && !Shows(rows, "stopped");
    })) << run.Dump();
    run.session.SendKeys({"Escape"});
    ASSERT_TRUE(run.session.WaitForText(Marker(Screen::Menu))) << run.Dump();
    run.session.SendKeys({"Escape"});
    std::optional<Ending> ending = run.WaitForEnding();
    ASSERT_TRUE(ending) << run.Dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_EQ(ending->modes, "icanon echo");
    EXPECT_EQ(run.Errors(), "");
  });
}

// Closing the terminal itself, not only the signal, ends the reader: the hang-up comes
// with a terminal that no longer reads or writes.
TEST(TerminalFaultsTest, ClosingTheTerminalEndsTheReader) {
  const Screen screens[] = {Screen::Reading, Screen::SearchBox, Screen::Help, Screen::Autoscroll};
  RunSideBySide(std::size(screens), [&](int index) {
    SCOPED_TRACE(Name(screens[index]));
    FaultRun run;
    ASSERT_TRUE(GoTo(run, screens[index])) << run.Dump();
    int pid = run.FolioPid();
    ASSERT_GT(pid, 0);
    run.session.ClosePane();
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return Ended(pid); }, 5000));
  });
}

struct Look {
  int foreground;
  int background;
  bool bold;
  bool reverse;
};

std::string Describe(const PaneCell& cell) {
  return "'" + cell.text + "' " + std::to_string(cell.foreground) + " on " + std::to_string(cell.background) +
         (cell.bold ? " bold" : "") + (cell.reverse ? " reverse" : "");
}

bool HasLook(const PaneCell& cell, const Look& look) {
  return cell.foreground == look.foreground && cell.background == look.background && cell.bold == look.bold &&
         cell.reverse == look.reverse;
}

// The title screen on terminals with 16, 8 and no colours. The highlighted menu entry
// (light cyan on black) must stand out from the others (black on cyan) on each: by
// colour, by bold light cyan on eight colours, by plain video amid reverse video without
// (where the page, white on blue, is plain video too and a search hit, blue on light grey,
// is reverse video).
TEST(TerminalFaultsTest, ShowsTheTitleScreenOnEveryTerminalThatAddressesTheCursor) {
  struct Case {
    std::string term;
    Look highlighted, entry, page;  // a menu entry, highlighted and not, and the instruction text
  };
  const Case cases[] = {
      {"xterm-256color", {14, 0, false, false}, {0, 6, false, false}, {15, 4, false, false}},
      {"screen", {6, 0, true, false}, {0, 6, false, false}, {7, 4, true, false}},
      {"linux", {6, 0, true, false}, {0, 6, false, false}, {7, 4, true, false}},
      {"vt100", {-1, -1, true, false}, {-1, -1, false, true}, {-1, -1, true, false}},
  };
  RunSideBySide(std::size(cases), [&](int index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.term);
    FaultRun run({80, 25, c.term});
    ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) { return rows == e2e::sampleTitleScreen; }))
        << run.Dump();
    // 'H' of the first entry, 'T' of the second, 'U' of the instructions.
    PaneCells cells = run.session.Cells();
    ASSERT_EQ(CellAt(cells, 51, 4).text + CellAt(cells, 49, 5).text + CellAt(cells, 5, 22).text, "HTU");
    EXPECT_TRUE(HasLook(CellAt(cells, 51, 4), c.highlighted)) << Describe(CellAt(cells, 51, 4));
    EXPECT_TRUE(HasLook(CellAt(cells, 49, 5), c.entry)) << Describe(CellAt(cells, 49, 5));
    EXPECT_TRUE(HasLook(CellAt(cells, 5, 22), c.page)) << Describe(CellAt(cells, 5, 22));
    run.session.SendKeys({"Down"});
    EXPECT_TRUE(TmuxSession::WaitUntil([&] {
      cells = run.session.Cells();
      return HasLook(CellAt(cells, 49, 5), c.highlighted) && HasLook(CellAt(cells, 51, 4), c.entry);
    })) << Describe(CellAt(cells, 49, 5)) << ", " << Describe(CellAt(cells, 51, 4));
    ExpectEscEndsInOrder(run);
  });
}

TEST(TerminalFaultsTest, MarksTheSearchHitWithReverseVideoOnATerminalWithoutColours) {
  FaultRun run({80, 25, "vt100"});
  ASSERT_TRUE(GoTo(run, Screen::SearchHit)) << run.Dump();
  PaneCells cells = run.session.Cells();
  std::vector<std::string> reversed;  // the page rows that begin in reverse video
  for (int row = 1; row <= 24; ++row)
    if (CellAt(cells, 1, row).reverse) reversed.push_back(run.Screen().at(static_cast<size_t>(row) - 1));
  ASSERT_EQ(reversed.size(), 1u) << run.Dump();
  std::string hit = reversed[0];
  for (char& c : hit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(hit.find("keys"), std::string::npos) << reversed[0];
}

// A terminal that cannot address its cursor cannot show the screen: the reader says so
// in one line and ends before it has sent the terminal anything.
TEST(TerminalFaultsTest, RefusesATerminalWithoutCursorAddressing) {
  FaultRun run({80, 25, "dumb"});
  std::optional<Ending> ending = run.WaitForEnding();
  ASSERT_TRUE(ending) << run.Dump();
  EXPECT_NE(ending->status, 0);
  EXPECT_NE(ending->status, 255);
  EXPECT_EQ(ending->modes, "icanon echo");
  EXPECT_TRUE(AllBlank(ending->rest)) << run.Dump();
  EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  std::string errors = run.Errors();
  EXPECT_EQ(errors.rfind("folio: ", 0), 0u) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  EXPECT_NE(errors.find("cursor"), std::string::npos) << errors;
}

// The pane's rows with the cells of the terminal's line-drawing set shown as the
// single-line box characters they stand for.
std::vector<std::string> DrawnRows(const PaneCells& cells) {
  const std::string letters = "lkmjqxtuvwna0";
  const char* pieces[] = {"┌", "┐", "└", "┘", "─", "│", "├", "┤", "┴", "┬", "┼", "▒", "█"};
  std::vector<std::string> rows;
  for (const std::vector<PaneCell>& row : cells) {
    std::string text;
    for (const PaneCell& cell : row) {
      size_t piece = cell.lineDrawing ? letters.find(cell.text) : std::string::npos;
      text += piece == std::string::npos ? cell.text : pieces[piece];
    }
    rows.push_back(Trimmed(text));
  }
  return rows;
}

bool AllAscii(const std::vector<std::string>& rows) {
  for (const std::string& row : rows)
    for (char c : row)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Without UTF-8, the frames come from the terminal's line-drawing set (double lines as
// single ones), the shadow is '#' where the set has no solid block, and other glyphs are
// the nearest ASCII characters: nothing but ASCII and line-drawing pieces goes out.
TEST(TerminalFaultsTest, DrawsPlainGlyphsAndLineDrawingFramesWithoutUtf8) {
  const Terminal plain{80, 25, "xterm-256color", "C"};
  {
    FaultRun run(plain);
    ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
    std::vector<std::string> expected;
    for (std::string row : e2e::sampleTitleScreen) {
      for (auto [from, to] :
           {std::pair{"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"}, {"═", "─"}, {"║", "│"}, {"█", "#"}})
        for (size_t at; (at = row.find(from)) != std::string::npos;) row.replace(at, std::string(from).size(), to);
      expected.push_back(row);
    }
    std::vector<std::string> drawn;
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return (drawn = DrawnRows(run.session.Cells())) == expected; }))
        << ::testing::PrintToString(drawn);
    EXPECT_TRUE(AllAscii(run.session.Rows())) << run.Dump();
    ExpectEscEndsInOrder(run);
  }
  // A book of one chapter whose lines hold code page 437 letters, pictures and box parts.
  testing_support::BookFolder book;
  std::string config = "PLAIN GLYPHS\r\n\r\n\r\n\r\n\r\nno sound\r\ncenter\r\nCaf\x82\r\n";
  for (int line = 9; line <= 27; ++line) config += "\r\n";
  book.Write("book.cfg", config + "glyphs.txt\r\n");
  book.Write("glyphs.txt",
             "Caf\x82 cr\x8ame br\x81l\x82\x65: \x01 \x02 \x18 \x19 \x1b \x10 \xfa \xf9 \xab \x9c \x0b\r\n"
             "\xc9\xcd\xcd\xbb\r\n\xba\xb0\xdb\xba\r\n\xc8\xcd\xcd\xbc\r\n");
  FaultRun run(plain, book.path());
  ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
  run.session.SendKeys({"Enter"});
  const std::vector<std::string> page = {"Cafe creme brulee: o O ^ v < > . . ? L ?", "┌──┐", "│▒#│", "└──┘"};
  std::vector<std::string> drawn;
  EXPECT_TRUE(TmuxSession::WaitUntil([&] {
    drawn = DrawnRows(run.session.Cells());
    drawn.resize(page.size());
    return drawn == page;
  })) << ::testing::PrintToString(drawn);
  EXPECT_TRUE(AllAscii(run.session.Rows())) << run.Dump();
}

}  // namespace
