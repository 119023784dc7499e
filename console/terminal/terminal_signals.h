#pragma once
// The signals the terminal backend answers, and its one way of waiting. A handler only
// sets a flag and writes a byte into a pipe, so a wait on that pipe wakes at once on
// whichever thread the signal was delivered.
#include <signal.h>
#include <termios.h>

namespace console {

// Set by SIGWINCH: the terminal changed its size and the screen is to be drawn again.
extern volatile sig_atomic_t resizePending;

// Installs the handlers, before the terminal library starts so that it installs none of
// its own: SIGINT, SIGTERM, SIGHUP and SIGQUIT set breakRequested, SIGWINCH sets
// resizePending. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT give the terminal back
// (see SetEmergencyRestore) and then take their default action.
void InstallTerminalSignals();

// What a fatal signal writes to the terminal (the library's reset strings) and the
// settings it puts back. Cleared once the terminal has been given back in the ordinary way.
void SetEmergencyRestore(const char* resetBytes, const termios& settings);
void ClearEmergencyRestore();

// Waits until fd is readable (fd -1: no input is waited for), a handled signal arrives,
// or the monotonic clock reads deadlineMicros (-1: no deadline). May return early.
// Returns whether fd is readable (or at its end).
bool WaitForWake(int fd, long long deadlineMicros);

}  // namespace console
