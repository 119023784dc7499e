/*
 * Turns signals into flags that the waiting code reads, and wakes it through a pipe. WaitForWake
 * polls that pipe along with the caller's descriptor and empties it without saying which signal
 * came, so callers look at the flags again after it returns. Fatal signals go another way: while
 * armed, their handler writes the stored reset bytes and settings, then raises the signal again.
 */
#include "console/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "console/backend.h"
#include "console/monotonic_clock.h"

namespace console {

volatile sig_atomic_t resizePending = 0;

namespace {

int wakePipe[2] = {-1, -1};

constexpr int EmergencyCapacity = 256;
char emergencyBytes[EmergencyCapacity];
size_t emergencyLength = 0;
termios emergencySettings{};
volatile sig_atomic_t emergencyArmed = 0;

void Wake() {
  // The interrupted code may be about to test errno, which the write can change.
  int saved = errno;
  char byte = 1;
  if (write(wakePipe[1], &byte, 1) < 0) {
    // The pipe is full, so a wake is pending already.
  }
  errno = saved;
}

void OnBreak(int) {
  // Set before the byte goes out, so a loop woken by it finds the flag.
  breakRequested = 1;
  Wake();
}

void OnResize(int) {
  resizePending = 1;
  Wake();
}

// Only async-signal-safe calls: write and tcsetattr.
void OnFatal(int signal) {
  if (emergencyArmed) {
    // Lowered first, so another fatal signal during the restore goes straight to raise.
    emergencyArmed = 0;
    if (write(STDOUT_FILENO, emergencyBytes, emergencyLength) < 0) {
      // Nothing more can be done for the screen.
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &emergencySettings);
  }
  raise(signal);  // SA_RESETHAND put the default action back
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void DrainWakePipe() {
  char bytes[64];
  while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void InstallTerminalSignals() {
  // Non-blocking at both ends: a full pipe cannot hold up a handler, and draining stops once it is
  // empty.
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Handle(signal, OnBreak, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  // SA_NODEFER keeps the signal unblocked, so raise acts inside the handler.
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Handle(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
}

void SetEmergencyRestore(const char* resetBytes, const termios& settings) {
  emergencyArmed = 0;
  emergencyLength = std::strlen(resetBytes);
  if (emergencyLength > EmergencyCapacity) emergencyLength = EmergencyCapacity;
  std::memcpy(emergencyBytes, resetBytes, emergencyLength);
  emergencySettings = settings;
  emergencyArmed = 1;
}

void ClearEmergencyRestore() { emergencyArmed = 0; }

bool WaitForWake(int fd, long long deadlineMicros) {
  pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadlineMicros >= 0) {
    long long left = deadlineMicros - MonotonicMicros();
    // A passed deadline becomes a look without waiting; ppoll rejects negative times.
    if (left < 0) left = 0;
    // For example, 2500000 microseconds left gives 2 s and 500000000 ns.
    timeout.tv_sec = static_cast<time_t>(left / 1000000);
    timeout.tv_nsec = static_cast<long>(left % 1000000) * 1000;
    limit = &timeout;
  }
  // A wake that came before this call is still in the pipe, so none is lost.
  if (ppoll(fds, fd >= 0 ? 2 : 1, limit, nullptr) <= 0) return false;
  if (fds[0].revents & POLLIN) DrainWakePipe();
  // Hang-ups and errors count too, so the caller's read discovers them.
  return fd >= 0 && fds[1].revents != 0;
}

}  // namespace console
