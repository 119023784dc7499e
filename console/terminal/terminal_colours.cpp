#include "console/terminal/terminal_colours.h"

#include <term.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/terminal/drawn_blink.h"
#include "console/terminal/terminal_identity.h"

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

// The VGA's red, green and blue of the PC colours, in the PC's order.
constexpr unsigned vgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The 256-colour table: 16 + 36 r + 6 g + b for the levels below, then 24 greys from 8
// to 238 in steps of 10.
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int FirstCube = 16, FirstGrey = 232, Greys = 24;

int Channel(unsigned rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int NearestLevel(int value) {
  int best = 0;
  for (int level = 1; level < 6; ++level)
    if (std::abs(cubeLevels[level] - value) < std::abs(cubeLevels[best] - value)) best = level;
  return best;
}

// How far apart two colours are: the sum of the squares of their channels' differences.
int Distance(int red, int green, int blue, unsigned rgb) {
  int r = red - Channel(rgb, 16), g = green - Channel(rgb, 8), b = blue - Channel(rgb, 0);
  return r * r + g * g + b * b;
}

// An entry with direct colour counts its colours as 0xRRGGBB values.
constexpr int DirectColours = 0x1000000;

bool Setting(const char* folioColours, const char* value) {
  return folioColours != nullptr && std::strcmp(folioColours, value) == 0;
}
bool ThemeKept(const char* folioColours) { return Setting(folioColours, "terminal"); }
// The colours drawn as the palette's sixteen entries: the theme's, or the VGA's that the
// reader sets into them.
bool PaletteEntriesDrawn(const char* folioColours) { return ThemeKept(folioColours) || PaletteSet(folioColours); }

short TextColour(int pc) { return pc < 8 ? terminalColour[pc] : static_cast<short>(8 + terminalColour[pc - 8]); }

// With 8 colours there are 64 combinations but only pairs 1..63: light grey on black,
// the PC's usual colours, takes pair 0, which the library shows as white on black.
short EightColourPair(int text, int background) {
  int combination = background * 8 + text;
  if (combination == 7) return 0;
  return static_cast<short>(combination < 7 ? combination + 1 : combination);
}

}  // namespace

bool VgaColoursWanted(const char* colourTerm, const char* folioColours, bool takesDirectColour) {
  if (PaletteEntriesDrawn(folioColours)) return false;
  return takesDirectColour || (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                                         std::strcmp(colourTerm, "24bit") == 0));
}

const char* ColourTerminalType(const char* direct, const char* folioColours, int output) {
  if (PaletteEntriesDrawn(folioColours) || direct == nullptr) return nullptr;
  int found = 0;
  if (setupterm(nullptr, output, &found) != OK) return nullptr;
  int colours = tigetnum("colors");
  del_curterm(cur_term);
  if (colours >= DirectColours) return nullptr;  // the entry in use has direct colour already
  if (setupterm(direct, output, &found) != OK) return nullptr;  // not installed
  del_curterm(cur_term);
  return direct;
}

unsigned VgaColour(int pc) { return vgaColours[pc & 15]; }

bool PaletteSet(const char* folioColours) { return Setting(folioColours, "palette"); }

void ComposePaletteSetting(char* bytes, size_t capacity) {
  size_t length = 0;
  bytes[0] = '\0';
  for (int pc = 0; pc < 16; ++pc) {
    unsigned rgb = VgaColour(pc);
    int written = std::snprintf(bytes + length, capacity - length, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", TextColour(pc),
                                Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
    if (written < 0 || static_cast<size_t>(written) >= capacity - length) {
      bytes[0] = '\0';  // all sixteen or none
      return;
    }
    length += static_cast<size_t>(written);
  }
}

short NearestTableColour(unsigned rgb) {
  int r = NearestLevel(Channel(rgb, 16)), g = NearestLevel(Channel(rgb, 8)), b = NearestLevel(Channel(rgb, 0));
  int best = FirstCube + 36 * r + 6 * g + b;
  int bestDistance = Distance(cubeLevels[r], cubeLevels[g], cubeLevels[b], rgb);
  for (int grey = 0; grey < Greys; ++grey) {
    int level = 8 + 10 * grey;
    int distance = Distance(level, level, level, rgb);
    if (distance < bestDistance) {
      best = FirstGrey + grey;
      bestDistance = distance;
    }
  }
  return static_cast<short>(best);
}

int PcColourValue(int pc, int colours, const char* colourTerm, const char* folioColours, bool takesDirectColour) {
  if (colours >= DirectColours) return ThemeKept(folioColours) && pc < 8 ? TextColour(pc) : static_cast<int>(VgaColour(pc));
  if (colours >= 256 && VgaColoursWanted(colourTerm, folioColours, takesDirectColour))
    return NearestTableColour(VgaColour(pc));
  return TextColour(pc);
}

void StartColours() {
  palette = Palette::Monochrome;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    palette = Palette::Sixteen;
    // The colours the terminal library is given for the sixteen PC colours.
    int pcColourValues[16];
    for (int pc = 0; pc < 16; ++pc)
      pcColourValues[pc] = PcColourValue(pc, COLORS, std::getenv("COLORTERM"), std::getenv("FOLIO_COLOURS"),
                                         DirectColourTypeInUse() != nullptr);
    for (int background = 0; background < 8; ++background)
      for (int text = 0; text < 16; ++text)
        init_extended_pair(1 + background * 16 + text, pcColourValues[text], pcColourValues[background]);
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
  attributes = (attribute & 0x80) && !ReaderBlinks() ? A_BLINK : A_NORMAL;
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
