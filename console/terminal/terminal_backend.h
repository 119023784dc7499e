#pragma once
// The real console: the terminal through ncursesw. The screen model is drawn on the
// alternate screen, centred in it, whenever the program waits, and no write to the
// terminal waits without end (terminal_output.h); keys are read as raw bytes from
// standard input and decoded into PC key bytes, and thrown away while the terminal is
// too small for the screen; the terminal is given back as it was found on every way
// out, and taken again after the program was stopped. All the platform holds is in
// terminal_state.h.
#include "console/backend.h"

namespace console {

// Takes over the terminal: the user's character type (Unicode glyphs under UTF-8, plain
// ones otherwise), the alternate screen, raw keys (flow control and signal keys off, so
// Ctrl-S, Ctrl-Q, Ctrl-C and Ctrl-Z arrive as keys). The signal handlers of
// terminal_signals.h are to be installed first. Ends the program with a plain message
// when standard input and output are not a terminal that can address its cursor.
ConsoleBackend& StartTerminal();

// The same on a terminal given as its input and output descriptors (a pty in the
// tests). A later start lets go of what the earlier one held.
ConsoleBackend& StartTerminalOn(int input, int output);

}  // namespace console
