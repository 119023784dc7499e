#pragma once
// The model of the PC text screen: 80 x 25 cells, each a code page 437 byte and an
// attribute byte laid out as on the PC (bits 0-3 text colour, 4-6 background, 7 blink).
// All drawing goes into this model; it is the one truth about what the screen shows.
#include "console/console.h"
#include "console/screen/short_text.h"

namespace console {

struct ScreenCell {
  Byte glyph = ' ';
  Byte attribute = 0x07;

  int textColour() const { return attribute & 0x0F; }
  int background() const { return (attribute >> 4) & 0x07; }
  bool blinking() const { return (attribute & 0x80) != 0; }
};

struct ScreenModel {
  ScreenCell cells[ScreenRows][ScreenColumns];
  int windowLeft = 1, windowTop = 1, windowRight = ScreenColumns, windowBottom = ScreenRows;
  int cursorColumn = 1, cursorRow = 1;  // screen coordinates
  Byte attribute = 0x07;
};

extern ScreenModel screen;

// Gives the screen its start state: all blank, light grey on black, whole-screen window.
void ResetScreenModel();

// A cell of the model, in screen coordinates, 1-based.
const ScreenCell& CellAt(int column, int row);

}  // namespace console
