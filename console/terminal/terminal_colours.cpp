#include "console/terminal/terminal_colours.h"

namespace console {

namespace {

// The PC counts blue, green and red as bits 0, 1 and 2 of a colour, the terminal red,
// green and blue: PC blue 1 is the terminal's 4, PC red 4 its 1, cyan and brown swap too.
constexpr short terminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class Palette { Monochrome, Eight, Sixteen };
Palette palette = Palette::Monochrome;

// How light each PC colour looks, for terminals without colours: a cell is shown in
// reverse video when its background is lighter than its text, so dark pages stay in plain
// video and the light boxes, status line and highlights stand out from them.
constexpr int lightness[16] = {0, 1, 4, 5, 2, 3, 5, 7, 4, 5, 8, 9, 6, 7, 10, 11};

short TextColour(int pc) { return pc < 8 ? terminalColour[pc] : static_cast<short>(8 + terminalColour[pc - 8]); }

// With 8 colours there are 64 combinations but only pairs 1..63: light grey on black,
// the PC's usual colours, takes pair 0, which the library shows as white on black.
short EightColourPair(int text, int background) {
  int combination = background * 8 + text;
  if (combination == 7) return 0;
  return static_cast<short>(combination < 7 ? combination + 1 : combination);
}

}  // namespace

void StartColours() {
  palette = Palette::Monochrome;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    palette = Palette::Sixteen;
    for (int background = 0; background < 8; ++background)
      for (int text = 0; text < 16; ++text)
        init_pair(static_cast<short>(1 + background * 16 + text), TextColour(text), terminalColour[background]);
  } else if (COLOR_PAIRS >= 64) {
    palette = Palette::Eight;
    for (int background = 0; background < 8; ++background)
      for (int text = 0; text < 8; ++text) {
        short pair = EightColourPair(text, background);
        if (pair != 0) init_pair(pair, terminalColour[text], terminalColour[background]);
      }
  }
}

void CellLook(Byte attribute, attr_t& attributes, short& pair) {
  int text = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  switch (palette) {
    case Palette::Sixteen:
      pair = static_cast<short>(1 + background * 16 + text);
      break;
    case Palette::Eight:
      pair = EightColourPair(text & 7, background);
      if (text >= 8) attributes |= A_BOLD;
      break;
    case Palette::Monochrome:
      pair = 0;
      if (text >= 8) attributes |= A_BOLD;
      if (lightness[background] > lightness[text]) attributes |= A_REVERSE;
      break;
  }
}

}  // namespace console
