#pragma once
// The signals the terminal backend answers. A handler only sets a flag (the signal
// handlers' part of terminal_state.h) and wakes the program's wait (terminal_wake.h),
// or, for a signal that stops or ends the program, gives the terminal back first with
// async-signal-safe calls.
#include <termios.h>

namespace console {

// Installs the handlers, before the terminal library starts so that it installs none of
// its own: SIGINT, SIGTERM, SIGHUP and SIGQUIT set breakRequested, SIGWINCH sets
// resizePending, SIGCONT continuePending. SIGTSTP gives the terminal back (see
// SetEmergencyRestore) before the program stops. SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT, and every other signal whose default action ends the process and that
// arrives with that action still in place (SIGUSR1, SIGALRM, SIGXCPU ...), give the
// terminal back and then take their default action.
void InstallTerminalSignals();

// What a signal that stops or ends the program writes to the terminal (the library's
// reset strings) and the settings it puts back. Cleared once the terminal has been
// given back in the ordinary way.
void SetEmergencyRestore(const char* resetBytes, const termios& settings);
void ClearEmergencyRestore();

}  // namespace console
