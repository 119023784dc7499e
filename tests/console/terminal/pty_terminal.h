#pragma once
// The terminal platform on a pty of the test's own: the platform is started on the pty's
// terminal end, and the test plays the terminal emulator on the other end, reading what
// the platform sends (or not, as a terminal that has stopped reading), typing keys,
// changing the size. Signals are sent to the test's own process, whose handlers are the
// platform's.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/screen/screen_model.h"

namespace pty_test {

class PtyTerminal {
 public:
  // answers: what the emulator gives back when it is asked who it is (nothing: it does
  // not answer).
  explicit PtyTerminal(int columns = 80, int rows = 25, const char* term = "xterm-256color",
                       const std::string& answers = "");
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  console::ConsoleBackend& backend() { return *backend_; }
  int terminalEnd() const { return terminal_; }

  // The size the emulator has now, and the SIGWINCH that tells the program.
  void Resize(int columns, int rows);
  // Whether what the program sends is read: a terminal that stops reading fills up.
  void SetReading(bool reading);
  // Everything read so far, and forgetting it.
  std::string Received();
  void ForgetReceived();
  // Waits until the bytes read so far hold text; false after timeoutMillis.
  bool WaitForReceived(const std::string& text, int timeoutMillis = 3000);
  void Type(const std::string& bytes);

 private:
  void ReadAlong();

  int emulator_ = -1;  // the pty's side the test plays the emulator on
  int terminal_ = -1;  // the side the program takes as its terminal
  console::ConsoleBackend* backend_ = nullptr;
  std::string answers_;
  std::atomic<bool> reading_{true};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

// A model of the screen with every cell the letter and the attribute.
console::ScreenModel FilledModel(char letter, console::Byte attribute);

// Runs work, and gives how many milliseconds it took; when it has not come back within
// limitMillis the test binary ends at once, naming what, for the work cannot be stopped.
long long MillisTaken(const char* what, const std::function<void()>& work, int limitMillis = 10000);

// Sends the signal to the test's own process after delayMillis, from another thread.
std::thread SignalLater(int signal, int delayMillis);

}  // namespace pty_test
