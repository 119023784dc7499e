/*
 * Drives a tmux server of its own from a test: requests become tmux command lines, run as child
 * processes, and captured output comes back as rows of text or as cells with colours and
 * attributes. The constructor makes a temporary folder that holds the socket, the configuration
 * and the output files, which keeps sessions apart. Start creates the session named e2e, so it
 * must come before calls that address that name. Requests go through Tmux and RunProgram, which
 * throw on failure, and the Wait methods poll by repeating such requests. The destructor stops the
 * watchdog, then the server, and removes the folder.
 */
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// The attributes in force at a point of the captured text. The defaults are also the state after a
// reset, and -1 means the terminal's default colour.
struct Attributes {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// Pre: the parameters of one ESC [ ... m sequence.
// A direct colour 38;2;R;G;B as DirectColour | 0xRRGGBB.
void ApplySgr(const std::string& parameters, Attributes& a) {
  std::vector<int> codes;
  std::string number;
  // The added ";" closes the last number. An empty parameter counts as 0, so ESC [ m yields the
  // single code 0 and resets everything.
  for (char c : parameters + ";") {
    if (c == ';' || c == ':') {
      codes.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else {
      number += c;
    }
  }
  // Codes take effect from left to right: 0;1;34 resets first, then sets bold and foreground 4.
  for (size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == 0) a = Attributes{};
    else if (code == 1) a.bold = true;
    else if (code == 5) a.blink = true;
    else if (code == 7) a.reverse = true;
    else if (code == 22) a.bold = false;
    else if (code == 25) a.blink = false;
    else if (code == 27) a.reverse = false;
    else if (code >= 30 && code <= 37) a.foreground = code - 30;
    else if (code == 39) a.foreground = -1;
    else if (code >= 40 && code <= 47) a.background = code - 40;
    else if (code == 49) a.background = -1;
    else if (code >= 90 && code <= 97) a.foreground = code - 90 + 8;
    else if (code >= 100 && code <= 107) a.background = code - 100 + 8;
    else if ((code == 38 || code == 48) && i + 1 < codes.size()) {
      // 38;5;196 sets the foreground to 196. The index then skips the operands, or the 5 would be
      // read as a code of its own and turn blink on.
      int& target = code == 38 ? a.foreground : a.background;
      if (codes[i + 1] == 5 && i + 2 < codes.size()) {
        target = codes[i + 2];
        i += 2;
      } else if (codes[i + 1] == 2 && i + 4 < codes.size()) {
        // The additions bind tighter than the shifts, and the shifts tighter than |, so
        // 38;2;255;128;0 gives DirectColour | 0xFF8000.
        target = DirectColour | codes[i + 2] << 16 | codes[i + 3] << 8 | codes[i + 4];
        i += 4;
      }
    }
  }
}

// The lead byte tells the length: 0xC3 (as in é) gives 2, 0xE2 (as in ║) gives 3. Any other byte
// counts as 1, so ParseCapture moves forward even on malformed text.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Runs a program, returns its standard output and error; throws when it fails. The
// output goes through a file, not a pipe: the tmux server started by new-session keeps
// the descriptors it was given, so a pipe would never reach its end.
std::string RunProgram(const std::vector<std::string>& argv, char** environment, const std::string& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // This must follow the opening of descriptor 1. As a duplicate it shares the file offset, so
  // output and errors follow one another instead of overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawnp returns the error number itself, which is why strerror gets the result and not
  // errno.
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(failed));
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream file(outputFile);
  std::stringstream output;
  output << file.rdbuf();
  file.close();
  // The text is already in memory, so the file goes before the status check and a failed command
  // leaves none behind.
  std::remove(outputFile.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& a : argv) command += a + " ";
    throw std::runtime_error("failed: " + command + "\n" + output.str());
  }
  return output.str();
}

bool IsUtf8(const std::string& locale) {
  return locale.find("UTF-8") != std::string::npos || locale.find("utf8") != std::string::npos;
}

// The test's environment for tmux itself: the session's locale, and no outer tmux.
std::vector<std::string> TmuxEnvironment(const std::string& locale) {
  std::vector<std::string> settings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string setting = *e;
    // The prefix test on TMUX also drops names such as TMUX_PANE. The inherited LC_ALL is dropped
    // so that the one added below is the only one.
    if (setting.rfind("TMUX", 0) == 0 || setting.rfind("LC_ALL=", 0) == 0) continue;
    settings.push_back(setting);
  }
  settings.push_back("LC_ALL=" + locale);
  return settings;
}

}  // namespace

// Makes one cell per UTF-8 character in a single pass. The attributes and the shift state carry
// over line ends, so a colour set on one row holds on the next until a sequence changes it.
PaneCells ParseCapture(const std::string& captured) {
  PaneCells rows(1);
  Attributes a;
  bool shifted = false;
  for (size_t i = 0; i < captured.size();) {
    unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x0E || c == 0x0F) {
      shifted = c == 0x0E;
      ++i;
    } else if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      // A sequence ends at the first byte from 0x40 to 0x7E. Those not ending in m are skipped,
      // and an unfinished one ends the loop.
      size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm') ApplySgr(captured.substr(i + 2, end - i - 2), a);
      i = end + 1;
    } else {
      size_t length = Utf8Length(c);
      rows.back().push_back(
          {captured.substr(i, length), a.foreground, a.background, a.bold, a.blink, a.reverse, shifted});
      i += length;
    }
  }
  // A final newline opens a row that holds nothing: "a\nb\n" gives two rows, not three. Only that
  // one is dropped, so earlier blank lines keep their row numbers.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// Columns and rows count from 1. A place outside the capture gives a static blank cell, so that
// reference stays valid; otherwise it points into cells, which must outlive it.
const PaneCell& CellAt(const PaneCells& cells, int column, int row) {
  static const PaneCell blank;
  if (row < 1 || column < 1) return blank;
  const size_t line = static_cast<size_t>(row) - 1, place = static_cast<size_t>(column) - 1;
  return line < cells.size() && place < cells[line].size() ? cells[line][place] : blank;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& term, const std::string& locale)
    : term_(term), locale_(locale), columns_(columns), rows_(rows) {
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/folio-tmux-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = name.data();
  socket_ = folder_ + "/socket";
  // Started as soon as the folder exists: if a later step of the constructor throws, the
  // destructor does not run, and the watchdog still removes the folder once the test process ends.
  StartWatchdog();
  std::ofstream config(folder_ + "/tmux.conf");
  // With the status line off, the pane has all the rows. remain-on-exit keeps a dead pane, whose
  // status WaitForExit reads, and a zero escape-time passes on a lone Escape without delay.
  config << "set -g status off\n"
         << "set -g default-terminal \"" << term_ << "\"\n"
         << "set -g remain-on-exit on\n"
         << "set -s escape-time 0\n";
}

// Should the test die before its destructor runs (a crash, a test timeout), a small
// shell process stops the server and removes the folder once the test has gone.
void TmuxSession::StartWatchdog() {
  std::string script = "while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; tmux -S '" +
                       socket_ + "' kill-server 2>/dev/null; rm -rf '" + folder_ + "'";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  // The -1 marks that there is no watchdog. The destructor checks for it, because kill with -1
  // would signal every process the user may signal.
  if (posix_spawn(&watchdog_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) != 0) watchdog_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

TmuxSession::~TmuxSession() {
  if (watchdog_ > 0) {
    kill(watchdog_, SIGTERM);
    waitpid(watchdog_, nullptr, 0);
  }
  // An exception leaving a destructor would end the test program, so a failing kill-server is
  // swallowed here.
  try {
    Tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server was not started or has gone already.
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", folder_ + "/tmux.conf"};
  if (IsUtf8(locale_)) argv.insert(argv.begin() + 1, "-u");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> settings = TmuxEnvironment(locale_);
  std::vector<char*> environment;
  // These pointers lead into settings, which must stay unchanged until RunProgram returns.
  for (std::string& s : settings) environment.push_back(s.data());
  environment.push_back(nullptr);
  // The counter gives each call its own file, as the server may still hold the one from
  // new-session open.
  return RunProgram(argv, environment.data(), folder_ + "/tmux-" + std::to_string(++calls_) + ".out");
}

void TmuxSession::Start(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
  std::vector<std::string> arguments = {"new-session", "-d", "-s", "e2e", "-x", std::to_string(columns_),
                                        "-y", std::to_string(rows_)};
  // The settings that say which terminal runs the tests, emptied so that a test sees
  // only tmux, whatever the tests run in.
  for (const std::string& setting : {"LC_ALL=" + locale_, "TERM=" + term_, std::string("COLORTERM="),
                                     std::string("KITTY_WINDOW_ID="), std::string("ALACRITTY_WINDOW_ID=")}) {
    arguments.push_back("-e");
    arguments.push_back(setting);
  }
  for (const std::string& setting : environment) {
    arguments.push_back("-e");
    arguments.push_back(setting);
  }
  arguments.insert(arguments.end(), command.begin(), command.end());
  Tmux(arguments);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "e2e"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

// -l sends the text as characters; without it a text such as "Up" would be taken as a key name.
void TmuxSession::SendText(const std::string& text) { Tmux({"send-keys", "-t", "e2e", "-l", text}); }

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::ClosePane() { Tmux({"kill-pane", "-t", "e2e"}); }

std::vector<std::string> TmuxSession::Rows(bool withHistory) {
  std::vector<std::string> arguments = {"capture-pane", "-t", "e2e", "-p"};
  // "-S -" starts at the oldest history line, so indexes then no longer match screen rows.
  if (withHistory) arguments.insert(arguments.end(), {"-S", "-"});
  std::istringstream lines(Tmux(arguments));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

PaneCells TmuxSession::Cells(bool withHistory) {
  // -e keeps the escape sequences that ParseCapture reads, and -N keeps trailing spaces, so
  // coloured blanks at the end of a row still have cells.
  std::vector<std::string> arguments = {"capture-pane", "-t", "e2e", "-p", "-e", "-N"};
  if (withHistory) arguments.insert(arguments.end(), {"-S", "-"});
  return ParseCapture(Tmux(arguments));
}

std::string TmuxSession::Format(const std::string& format) {
  std::string value = Tmux({"display-message", "-t", "e2e", "-p", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& done, int timeoutMillis) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
  while (true) {
    // Tested before the deadline, so the condition is tried at least once, even with a timeout of
    // 0.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMillis) {
  return WaitUntil(
      [&] {
        for (const std::string& row : Rows())
          if (row.find(text) != std::string::npos) return true;
        return false;
      },
      timeoutMillis);
}

std::optional<int> TmuxSession::WaitForExit(int timeoutMillis) {
  std::optional<int> status;
  WaitUntil(
      [&] {
        std::string dead = Format("#{pane_dead} #{pane_dead_status}");
        // A pane that ended with status 5 gives "1 5", and the number after the first two
        // characters is taken. If time runs out first, the result stays empty.
        if (dead.rfind("1 ", 0) == 0) status = std::stoi(dead.substr(2));
        return status.has_value();
      },
      timeoutMillis);
  return status;
}

}  // namespace e2e
