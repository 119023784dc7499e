#pragma once
// The book's bytes as text for a print queue: each byte as the UTF-8 of the glyph the
// screen shows for it in the screen's code page, so a printer shows the characters as
// the screen does.
#include "console/screen/short_text.h"

namespace console {

// The longest UTF-8 sequence a byte becomes.
constexpr int PrinterCharacterMaxBytes = 3;

// Writes the UTF-8 for c into out and returns its length (1..3). The controls the
// screen acts on (7 bell, 8 back, 10 down, 13 first column) and the two that lay out
// printed text (9 tab, 12 form feed) stay as they are; 0 and 255 become a blank; every
// other code is its glyph (1 is the smiling face).
int PrinterCharacter(Byte c, char* out);

}  // namespace console
