#pragma once
// The PC's national code pages beside 437: the same 128 ASCII codes and control pictures
// below 128, the same no-break space at 255, the box parts, shades and blocks the reader
// draws with at the same codes, and each its own letters and signs in the rest of the
// upper half. The screen shows its bytes through one of them, the screen's code page,
// and typed characters become bytes of it.
#include <span>

#include "console/screen/short_text.h"

namespace console {

constexpr int DefaultCodePage = 437;

// The code pages the reader shows, 437 first (it wins a tie wherever one is chosen).
std::span<const int> CodePages();
bool IsCodePage(int page);
// What the page is for, in a few words: "Cyrillic", "Western European" ...
const char* CodePageName(int page);

// The character shown for a byte in page (as CodePage437Glyph does for 437). A byte a
// page leaves without a character shows its 437 glyph.
char32_t CodePageGlyph(int page, Byte code);
// The byte 128..255 whose character in page is c, or -1 when the page has none (ASCII
// and the pictures of the controls are not looked up, as for CodePage437Byte).
int CodePageByte(int page, char32_t c);

// The upper case of c in page: A to Z for ASCII in every page; in 437 nothing else (as the
// PC did); in another page also its own letter pairs (а and А in 866, é and É in 850),
// where the upper case is a letter of the page beyond ASCII.
Byte CodePageUpper(int page, Byte c);

// The screen's code page: 437 until the book names another (or FOLIO_CODE_PAGE does).
// The page changes what a byte looks like, never which byte a cell holds.
void SetScreenCodePage(int page);
int ScreenCodePage();
char32_t ScreenGlyph(Byte code);
int ScreenByte(char32_t c);
// The upper case of a byte 128..255 in the screen's page (itself in 437).
Byte ScreenUpper(Byte c);
// Whether some byte folds onto a byte of text (upper-cased) beyond ASCII in the screen's
// page, so that finding it needs UpperCase, not the 0x20 bit that folds A to Z.
bool FoldsBeyondAscii(const Byte* text, int length);

}  // namespace console
