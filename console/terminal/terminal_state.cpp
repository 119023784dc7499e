/*
 * Defines the one object whose parts the terminal files share.
 */
#include "console/terminal/terminal_state.h"

namespace console {

TerminalPlatform terminalPlatform;

}  // namespace console
