#pragma once
// The terminal's modes that the reader switches on while it runs, and the bytes that put
// them back: keypad-transmit (the entry's smkx, undone by rmkx), so that the keys send
// the strings the entry names for them, and, in an xterm-like terminal, Alt sent as an
// Esc before the key (xterm's mode 1036, saved first and restored after), so that Alt
// with a letter gives the PC's Alt codes and not an accented letter. The bytes are made
// once, so a signal handler only writes them. With FOLIO_COLOURS=palette, the palette's
// sixteen entries set to the VGA's colours, and reset.
#include "console/terminal/terminal_state.h"

namespace console {

// From the entry's smkx and rmkx (nullptr where it has none), the terminal type named
// by TERM (nullptr when unset) and whether the palette is set to the VGA's colours
// (FOLIO_COLOURS=palette), which is then put back by resetting it and setting the
// entries the emulator gave when asked (foundPalette: their OSC 4 strings, or empty).
// A string that does not fit is left out, with its pair.
void ComposeTerminalModes(const char* keypadOn, const char* keypadOff, const char* terminalType, bool setPalette,
                          const char* foundPalette, TerminalModeBytes& modes);

// Makes the bytes for the terminal in use; once the terminal library has its entry.
void ChooseTerminalModes(const char* foundPalette);
// The bytes made by ChooseTerminalModes, empty before it.
const char* TerminalModesOn();
const char* TerminalModesOff();

// Writes the bytes to the terminal at once, ahead of what the terminal library has
// written and not yet passed on.
void SendTerminalModes(const char* bytes);

}  // namespace console
