#pragma once
// The screen's bytes on a terminal without Unicode: each code page 437 glyph as the
// nearest plain ASCII character, and the box parts, shades and blocks also as the piece
// of the terminal's own line-drawing set that stands closest (double lines as single).
#include "console/screen/short_text.h"

namespace console {

struct PlainGlyph {
  char ascii;        // always printable: ' ' to '~'; '?' where nothing comes near
  char lineDrawing;  // the VT100 line-drawing letter ('l' is the upper left corner, 'q' a
                     // horizontal line, '0' a solid block ...), or 0 for none
};

PlainGlyph PlainGlyphFor(Byte code);

}  // namespace console
