#pragma once
// What the terminal's signal handlers leave for the program, and its ways of waiting
// for it. A handler sets a flag and calls Wake, which writes a byte into a pipe, so a
// wait on that pipe wakes at once on whichever thread the signal was delivered.
#include <signal.h>

namespace console {

// Set on SIGWINCH: the terminal changed its size and the screen is to be drawn again.
extern volatile sig_atomic_t resizePending;
// Set on SIGCONT: the program was stopped, and others may have used the terminal and
// changed its modes meanwhile; the modes are to be set again and the screen drawn afresh.
extern volatile sig_atomic_t continuePending;

// Opens the pipe; before any handler is installed.
void OpenWakePipe();

// For signal handlers (async-signal-safe): wakes the wait in progress, or the next one.
void Wake();

// Waits until fd is readable (fd -1: no input is waited for), a handled signal arrives,
// or the monotonic clock reads deadlineMicros (-1: no deadline). May return early.
// Returns whether fd is readable (or at its end).
bool WaitForWake(int fd, long long deadlineMicros);

// Waits until fd can take output, a handled signal arrives, or the clock reads
// deadlineMicros. A signal's wake is kept for the next WaitForWake.
void WaitForWritable(int fd, long long deadlineMicros);

}  // namespace console
