#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents: the glyphs the
// terminal shows for the screen's bytes and the bytes typed non-ASCII characters become.
#include "console/screen/short_text.h"

namespace console {

// The character shown for a screen byte: 0 and 255 are blanks, 1..31 and 127 the
// PC's pictures (☺ ☻ ♥ … ⌂), 128..254 the accented letters, box parts and symbols.
char32_t CodePage437Glyph(Byte code);

// The byte 128..255 whose character is c (a no-break space is 255), or -1 when code
// page 437 has no such character. ASCII and the pictures of the controls are not
// looked up: typed, they are keys of their own.
int CodePage437Byte(char32_t c);

// The longest UTF-8 sequence a glyph of the table becomes: every one is below U+10000.
constexpr int GlyphUtf8MaxBytes = 3;
// Writes the UTF-8 of glyph, a character below U+10000, into out and returns its length
// (1 to GlyphUtf8MaxBytes).
int GlyphUtf8(char32_t glyph, char* out);

}  // namespace console
