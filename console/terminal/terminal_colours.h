#pragma once
// The PC's attribute byte on the terminal: colour pairs for the 16 text colours on the
// 8 backgrounds, with bold standing in for the bright colours where the terminal has
// only 8 or none (where reverse video marks a background lighter than its text), and the
// terminal's blink for the blink bit.
#include <curses.h>

#include "console/screen/short_text.h"

namespace console {

// Sets up the colour pairs; called once the terminal library has started.
void StartColours();

// The terminal attributes and colour pair that show a cell with this PC attribute.
void CellLook(Byte attribute, attr_t& attributes, short& pair);

}  // namespace console
