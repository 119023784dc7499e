#pragma once
// The PC's attribute byte on the terminal: colour pairs for the 16 text colours on the
// 8 backgrounds, with bold standing in for the bright colours where the terminal has
// only 8 or none (where reverse video marks a background lighter than its text), and the
// terminal's blink for the blink bit where the reader does not blink itself
// (drawn_blink.h). Where the terminal takes direct colour, declared or known, the sixteen
// colours are the PC's own, as the VGA shows them, not the theme's (see PcColourValue).
#include <curses.h>
#include <stddef.h>

#include "console/screen/short_text.h"

namespace console {

// Sets up the colour pairs; called once the terminal library has started.
void StartColours();

// Whether the PC's colours are drawn instead of the theme's, from COLORTERM and
// FOLIO_COLOURS (nullptr: unset) and whether the emulator is known to take direct
// colour, whatever COLORTERM says.
bool VgaColoursWanted(const char* colourTerm, const char* folioColours, bool takesDirectColour);

// The terminal type to draw with instead of TERM's, or nullptr for TERM's: direct, the
// type of direct colour of an emulator known to take it (nullptr: none), where TERM's
// entry has fewer colours, the type is installed and FOLIO_COLOURS does not keep the
// theme. Looks the entries up for the terminal on output.
const char* ColourTerminalType(const char* direct, const char* folioColours, int output);

// The colour the terminal library is given for a PC colour 0..15, on a terminal whose
// entry has colours colours, with COLORTERM and FOLIO_COLOURS as given (nullptr:
// unset). An entry with direct colour counts its colours as 0xRRGGBB, and gets the VGA's
// values (only the first eight may be the theme's, with FOLIO_COLOURS=terminal; its
// black, 0, is always the theme's, which such entries give for the values below 8).
// Where COLORTERM is truecolor or 24bit, or the emulator is known to take direct colour
// (takesDirectColour), and the entry has 256 colours, the VGA's values are taken from
// the 256-colour table, whose colours 16..255 are fixed, the nearest to each. Otherwise
// the terminal's own colours: its theme's.
int PcColourValue(int pc, int colours, const char* colourTerm, const char* folioColours, bool takesDirectColour);

// The VGA's red, green and blue of a PC colour 0..15, as 0xRRGGBB.
unsigned VgaColour(int pc);

// FOLIO_COLOURS=palette: the reader sets the terminal's sixteen palette entries to the
// VGA's colours (OSC 4) while it runs, and puts them back on every way out (OSC 104),
// for a terminal without direct colour; the colours are drawn as those entries.
bool PaletteSet(const char* folioColours);
// The OSC 4 strings that set the sixteen entries, into bytes (capacity bytes; empty when
// they do not fit).
void ComposePaletteSetting(char* bytes, size_t capacity);
constexpr const char* PaletteReset = "\x1b]104\x1b\\";
// The colour of the 256-colour table (16..255) nearest to a colour 0xRRGGBB.
short NearestTableColour(unsigned rgb);

// The terminal attributes and colour pair that show a cell with this PC attribute.
void CellLook(Byte attribute, attr_t& attributes, short& pair);

}  // namespace console
