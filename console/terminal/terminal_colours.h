#pragma once
// The PC's attribute byte on the terminal: colour pairs for the 16 text colours on the
// 8 backgrounds, with bold standing in for the bright colours where the terminal has
// only 8 or none (where reverse video marks a background lighter than its text), and the
// terminal's blink for the blink bit where the reader does not blink itself
// (drawn_blink.h). Where the terminal declares direct colour (COLORTERM truecolor or
// 24bit), the sixteen colours are the PC's own, as the VGA shows them, not the theme's
// (unless FOLIO_COLOURS is "terminal"): taken from the 256-colour table, whose colours
// 16..255 are fixed, the nearest to each VGA value.
#include <curses.h>

#include "console/screen/short_text.h"

namespace console {

// Sets up the colour pairs; called once the terminal library has started.
void StartColours();

// Whether the PC's colours are drawn instead of the theme's, from COLORTERM and
// FOLIO_COLOURS (nullptr: unset).
bool VgaColoursWanted(const char* colourTerm, const char* folioColours);

// The VGA's red, green and blue of a PC colour 0..15, as 0xRRGGBB.
unsigned VgaColour(int pc);
// The colour of the 256-colour table (16..255) nearest to a colour 0xRRGGBB.
short NearestTableColour(unsigned rgb);

// The terminal attributes and colour pair that show a cell with this PC attribute.
void CellLook(Byte attribute, attr_t& attributes, short& pair);

}  // namespace console
