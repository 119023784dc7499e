#include "console/terminal/terminal_signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "console/backend.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_state.h"
#include "console/terminal/terminal_wake.h"

namespace console {

namespace {

SignalShared& shared = terminalPlatform.signals;
// How long a signal handler waits for the terminal to take the reset strings.
constexpr int EmergencyWaitMillis = 250;

void OnBreak(int) {
  // Set before the byte goes out, so a loop woken by it finds the flag.
  breakRequested = 1;
  Wake();
}

void OnResize(int) {
  shared.resizePending = 1;
  Wake();
}

void OnContinue(int) {
  shared.continuePending = 1;
  Wake();
}

// Only async-signal-safe calls: write, poll, fcntl and tcsetattr.
void RestoreNow() {
  std::atomic_signal_fence(std::memory_order_acquire);  // the flag seen set: the bytes are whole
  WriteToTerminalNow(shared.emergencyBytes, shared.emergencyLength, EmergencyWaitMillis);
  tcsetattr(terminalPlatform.device.input, TCSANOW, &shared.emergencySettings);
}

void OnFatal(int signal) {
  if (shared.emergencyArmed) {
    shared.emergencyArmed = 0;
    RestoreNow();
  }
  raise(signal);  // SA_RESETHAND put the default action back
}

// The flags as sigaction's unsigned bits (SA_RESETHAND is the top one).
void Handle(int signal, void (*handler)(int), unsigned flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = static_cast<int>(flags);
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

constexpr unsigned StopFlags = SA_RESTART | SA_RESETHAND | SA_NODEFER;

// SIGTSTP: the terminal as it was found while the program is stopped; once it goes on,
// its modes and its screen are put back at the next wake.
void OnStop(int signal) {
  int saved = errno;
  if (shared.emergencyArmed) RestoreNow();
  raise(signal);  // the default action, put back by SA_RESETHAND: the program stops here
  Handle(signal, OnStop, StopFlags);
  shared.continuePending = 1;
  Wake();
  errno = saved;
}

bool TakesDefaultAction(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

}  // namespace

void InstallTerminalSignals() {
  OpenWakePipe();
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Handle(signal, OnBreak, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGTSTP, OnStop, StopFlags);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Handle(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
  // The other signals that end a process by default. One that the program was started
  // with set to be ignored stays ignored. SIGPIPE and SIGXFSZ are left to the outputs,
  // whose writes report them as errors.
  for (int signal : {SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
    if (TakesDefaultAction(signal)) Handle(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    if (TakesDefaultAction(signal)) Handle(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
}

// The fences keep the compiler from moving the stores of the bytes and settings across
// the flag's: a handler that sees the flag set finds them whole.
void SetEmergencyRestore(const char* resetBytes, const termios& settings) {
  shared.emergencyArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  constexpr size_t capacity = SignalShared::EmergencyCapacity;
  shared.emergencyLength = std::strlen(resetBytes) < capacity ? std::strlen(resetBytes) : capacity;
  std::memcpy(shared.emergencyBytes, resetBytes, shared.emergencyLength);
  shared.emergencySettings = settings;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  shared.emergencyArmed = 1;
}

void ClearEmergencyRestore() { shared.emergencyArmed = 0; }

}  // namespace console
