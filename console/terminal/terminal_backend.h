#pragma once
// The real console: the terminal through ncursesw. The screen model is drawn on the
// alternate screen, centred in it, whenever the program waits; keys are read
// as raw bytes from standard input and decoded into PC key bytes; the terminal is given
// back as it was found on every way out.
#include "console/backend.h"

namespace console {

// Takes over the terminal: the user's character type (Unicode glyphs under UTF-8, plain
// ones otherwise), the alternate screen, raw keys (flow control and signal keys off, so
// Ctrl-S, Ctrl-Q, Ctrl-C and Ctrl-Z arrive as keys). The signal handlers of
// terminal_signals.h are to be installed first. Ends the program with a plain message
// when standard input and output are not a terminal that can address its cursor.
ConsoleBackend& StartTerminal();

}  // namespace console
