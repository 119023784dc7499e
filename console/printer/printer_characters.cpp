#include "console/printer/printer_characters.h"

#include "console/screen/code_page_437.h"
#include "console/screen/code_pages.h"

namespace console {

namespace {

// Controls a text printer acts on as the screen or a typewriter would.
bool KeptAsControl(Byte c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13; }

}  // namespace

int PrinterCharacter(Byte c, char* out) { return GlyphUtf8(KeptAsControl(c) ? c : ScreenGlyph(c), out); }

}  // namespace console
