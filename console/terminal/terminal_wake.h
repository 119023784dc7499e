#pragma once
// The program's ways of waiting on the terminal. A signal handler sets its flag
// (terminal_state.h) and calls Wake, which writes a byte into a pipe, so a wait on that
// pipe wakes at once on whichever thread the signal was delivered.
namespace console {

// Opens the pipe; before any handler is installed.
void OpenWakePipe();

// For signal handlers (async-signal-safe): wakes the wait in progress, or the next one.
void Wake();

// The terminal's one wait for keys: until fd is readable (fd -1: no input is waited
// for), a handled signal arrives, or the monotonic clock reads deadlineMicros (-1: no
// deadline). May return early. Returns whether fd is readable (or at its end).
bool WaitForWake(int fd, long long deadlineMicros);

// Waits until fd can take output, a handled signal arrives, or the clock reads
// deadlineMicros. A signal's wake is kept for the next WaitForWake.
void WaitForWritable(int fd, long long deadlineMicros);

}  // namespace console
