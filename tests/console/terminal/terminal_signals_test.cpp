// The signals that stop or end a process, sent to a child process that runs the terminal
// platform on a pty: each gives the terminal back first (its settings, the normal
// screen, the cursor); a stopped one takes it again when it goes on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/backend.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_signals.h"
#include "tests/console/terminal/pty_terminal.h"

namespace {

const std::string drawnRow(80, 'K');
const std::string normalScreen = "\x1b[?1049l";
// The child sets the palette to the VGA's colours (FOLIO_COLOURS=palette): every way out
// resets it, going on sets it again.
const std::string paletteSet = "\x1b]4;4;rgb:00/00/aa\x1b\\";
const std::string paletteReset = "\x1b]104\x1b\\";

// The child: the platform on the pty's terminal end, showing rows of K and waiting for
// keys until a break, which ends it with status 255 as the program's break does.
[[noreturn]] void RunOnPty(int terminal) {
  setpgid(0, 0);  // a process group of its own, which SIGTSTP may stop
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  setenv("TERM", "xterm-256color", 1);
  setenv("FOLIO_COLOURS", "palette", 1);
  console::InstallTerminalSignals();
  console::ConsoleBackend& backend = console::StartTerminalOn(terminal, terminal);
  console::ScreenModel model = pty_test::FilledModel('K', 0x1F);
  while (!console::breakRequested) {
    backend.Present(model);
    console::Byte keys[8];
    backend.ReadKeyBytes(keys, sizeof keys, true);
  }
  backend.Restore();
  _exit(255);
}

class ChildOnPty {
 public:
  ChildOnPty() {
    winsize size{25, 80, 0, 0};
    if (openpty(&emulator_, &terminal_, nullptr, nullptr, &size) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(emulator_);
      RunOnPty(terminal_);
    }
  }
  ~ChildOnPty() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(emulator_);
    close(terminal_);
  }
  ChildOnPty(const ChildOnPty&) = delete;
  ChildOnPty& operator=(const ChildOnPty&) = delete;

  pid_t pid() const { return pid_; }
  std::string& received() { return received_; }

  // Reads what the child sends until it holds text; false after timeoutMillis.
  bool ReadUntil(const std::string& text, int timeoutMillis = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (received_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= until) return false;
      ReadFor(10);
    }
    return true;
  }

  // Waits for the child to stop or end, reading what it sends meanwhile; the status, or
  // -1 after timeoutMillis.
  int WaitForChange(int options, int timeoutMillis = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG | options) == pid_) {
        ReadFor(20);
        return status;
      }
      ReadFor(5);
    }
    return -1;
  }

  // Line mode and echo of the terminal as the child left it.
  tcflag_t LineModeAndEcho() {
    termios modes{};
    tcgetattr(terminal_, &modes);
    return modes.c_lflag & (ICANON | ECHO);
  }

 private:
  void ReadFor(int millis) {
    pollfd ready{emulator_, POLLIN, 0};
    if (poll(&ready, 1, millis) <= 0) return;
    char chunk[4096];
    ssize_t got = read(emulator_, chunk, sizeof chunk);
    if (got > 0) received_.append(chunk, static_cast<size_t>(got));
  }

  int emulator_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  std::string received_;
};

constexpr tcflag_t LineMode = ICANON | ECHO;

TEST(TerminalSignalsTest, AStopGivesTheTerminalBackAndGoingOnTakesItAgain) {
  ChildOnPty child;
  ASSERT_TRUE(child.ReadUntil(drawnRow));
  EXPECT_EQ(child.LineModeAndEcho(), 0u);
  child.received().clear();
  ASSERT_EQ(kill(child.pid(), SIGTSTP), 0);
  int status = child.WaitForChange(WUNTRACED);
  ASSERT_TRUE(status != -1 && WIFSTOPPED(status)) << status;
  EXPECT_EQ(child.LineModeAndEcho(), LineMode);
  EXPECT_NE(child.received().find(normalScreen), std::string::npos);
  EXPECT_NE(child.received().find(paletteReset), std::string::npos);
  child.received().clear();
  ASSERT_EQ(kill(child.pid(), SIGCONT), 0);
  EXPECT_TRUE(child.ReadUntil(drawnRow)) << "the whole screen afresh";
  EXPECT_NE(child.received().find(paletteSet), std::string::npos);
  EXPECT_EQ(child.LineModeAndEcho(), 0u);
}

// Every signal whose default action ends the process, caught or not: the terminal is
// given back, then the process ends as that signal ends it; a break ends it with 255.
TEST(TerminalSignalsTest, SignalsThatEndTheProcessGiveTheTerminalBackFirst) {
  const int signals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,   SIGTRAP, SIGUSR1, SIGUSR2,
                         SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,    SIGPWR,  SIGSYS,  SIGSTKFLT,
                         SIGRTMIN, SIGRTMAX, SIGTERM, SIGINT,  SIGHUP,    SIGQUIT};
  for (int signal : signals) {
    SCOPED_TRACE(sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : std::to_string(signal).c_str());
    ChildOnPty child;
    ASSERT_TRUE(child.ReadUntil(drawnRow));
    ASSERT_EQ(kill(child.pid(), signal), 0);
    int status = child.WaitForChange(0);
    ASSERT_NE(status, -1);
    const bool isBreak = signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT;
    if (isBreak) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    EXPECT_EQ(child.LineModeAndEcho(), LineMode);
    EXPECT_NE(child.received().find(normalScreen), std::string::npos);
    EXPECT_NE(child.received().find(paletteReset), std::string::npos);
  }
}

}  // namespace
