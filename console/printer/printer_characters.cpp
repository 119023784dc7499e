#include "console/printer/printer_characters.h"

#include "console/code_page_437.h"

namespace console {

namespace {

// Controls a text printer acts on as the screen or a typewriter would.
bool KeptAsControl(Byte c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13; }

}  // namespace

int PrinterCharacter(Byte c, char* out) {
  char32_t glyph = KeptAsControl(c) ? c : CodePage437Glyph(c);
  if (glyph < 0x80) {
    out[0] = static_cast<char>(glyph);
    return 1;
  }
  if (glyph < 0x800) {
    out[0] = static_cast<char>(0xC0 | (glyph >> 6));
    out[1] = static_cast<char>(0x80 | (glyph & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (glyph >> 12));
  out[1] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (glyph & 0x3F));
  return 3;
}

}  // namespace console
