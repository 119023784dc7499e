/*
 * Opens a pty, starts the console backend on its terminal end and plays the emulator on the other
 * from a second thread. That thread gathers the program's output in received_, which the test's
 * thread reads under mutex_; two atomics tell it to pause or stop. Keys and answers go back
 * through the emulator's end. Signals, TERM and console::breakRequested belong to the whole
 * process, so they reach beyond one object.
 */
#include "tests/console/terminal/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_signals.h"

namespace pty_test {

PtyTerminal::PtyTerminal(int columns, int rows, const char* term, const std::string& answers) : answers_(answers) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (openpty(&emulator_, &terminal_, nullptr, nullptr, &size) != 0) {
    std::fprintf(stderr, "no pty can be opened\n");
    std::abort();
  }
  setenv("TERM", term, 1);
  console::breakRequested = 0;
  console::InstallTerminalSignals();
  // Reading starts before the platform does, so that queries sent while it starts can be answered.
  reader_ = std::thread([this] { ReadAlong(); });
  backend_ = &console::StartTerminalOn(terminal_, terminal_);
  console::InstallBackend(backend_);
}

// Reading is switched on again first, so that what Restore writes finds room in the pty even after
// SetReading(false). The reader is joined before the close, since it still polls emulator_.
PtyTerminal::~PtyTerminal() {
  SetReading(true);
  backend_->Restore();
  console::InstallBackend(nullptr);
  stopping_ = true;
  reader_.join();
  close(terminal_);
  close(emulator_);
  console::breakRequested = 0;
}

void PtyTerminal::Resize(int columns, int rows) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  ioctl(emulator_, TIOCSWINSZ, &size);
  raise(SIGWINCH);  // handled before raise returns
}

void PtyTerminal::SetReading(bool reading) { reading_ = reading; }

std::string PtyTerminal::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void PtyTerminal::ForgetReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

// Searches everything since the last ForgetReceived, so text from earlier output matches at once.
// The text is looked for before the clock, so even a timeout of 0 looks once.
bool PtyTerminal::WaitForReceived(const std::string& text, int timeoutMillis) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
  while (Received().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void PtyTerminal::Type(const std::string& bytes) {
  if (write(emulator_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
}

void PtyTerminal::ReadAlong() {
  char chunk[1 << 16];
  while (!stopping_) {
    if (!reading_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    pollfd ready{emulator_, POLLIN, 0};
    // The 10 ms limit lets the loop see stopping_ and reading_ change while the program is silent.
    if (poll(&ready, 1, 10) <= 0) continue;
    ssize_t got = read(emulator_, chunk, sizeof chunk);
    if (got <= 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(chunk, static_cast<size_t>(got));
    // The queries end with the primary device attributes' CSI c.
    if (!answers_.empty() && received_.find("\x1b[c") != std::string::npos) {
      // Type takes no lock, so it can be called with mutex_ held. Clearing answers_ makes this
      // reply happen once.
      Type(answers_);
      answers_.clear();
    }
  }
}

console::ScreenModel FilledModel(char letter, console::Byte attribute) {
  console::ScreenModel model;
  for (auto& row : model.cells)
    for (console::ScreenCell& cell : row) cell = {static_cast<console::Byte>(letter), attribute};
  return model;
}

long long MillisTaken(const char* what, const std::function<void()>& work, int limitMillis) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers work that finishes before the watchdog waits, when the notification
    // would be missed.
    if (!done.wait_for(lock, std::chrono::milliseconds(limitMillis), [&] { return finished; })) {
      std::fprintf(stderr, "%s has not come back within %d ms\n", what, limitMillis);
      std::_Exit(1);
    }
  });
  auto start = std::chrono::steady_clock::now();
  work();
  auto took = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  return std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
}

// The caller must join or detach the thread: destroying it while joinable ends the process.
std::thread SignalLater(int signal, int delayMillis) {
  return std::thread([=] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis));
    kill(getpid(), signal);
  });
}

}  // namespace pty_test
