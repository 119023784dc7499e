#include "console/terminal/terminal_screen.h"

#include <curses.h>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/terminal/plain_glyphs.h"
#include "console/terminal/terminal_colours.h"

namespace console {

namespace {

bool unicodeGlyphs = true;

constexpr const char* smallWindowNotice[] = {
    "This window is too small.",
    "Please make it at least",
    "80 columns wide and 25 rows high.",
};

void DrawNotice() {
  werase(stdscr);
  int row = 0;
  for (const char* line : smallWindowNotice)
    if (row < LINES) mvwaddnstr(stdscr, row++, 0, line, COLS);
  curs_set(0);
}

// A box part goes through the terminal's line-drawing set when the terminal has that
// piece (the library then marks it with A_ALTCHARSET), otherwise it is plain ASCII.
wchar_t Glyph(Byte code, attr_t& attributes) {
  if (unicodeGlyphs) return static_cast<wchar_t>(CodePage437Glyph(code));
  PlainGlyph plain = PlainGlyphFor(code);
  if (plain.lineDrawing != 0) {
    chtype piece = NCURSES_ACS(plain.lineDrawing);
    if (piece & A_ALTCHARSET) {
      attributes |= piece & A_ATTRIBUTES;
      return static_cast<wchar_t>(piece & A_CHARTEXT);
    }
  }
  return static_cast<wchar_t>(static_cast<unsigned char>(plain.ascii));
}

// In a larger terminal the screen stands in the middle; the cells around it stay as the
// last resize erased them, blank.
void DrawCells(const ScreenModel& model) {
  const int top = (LINES - ScreenRows) / 2;
  const int left = (COLS - ScreenColumns) / 2;
  cchar_t line[ScreenColumns];
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = model.cells[row][column];
      attr_t attributes;
      short pair;
      CellLook(cell.attribute, attributes, pair);
      wchar_t glyph[2] = {Glyph(cell.glyph, attributes), 0};
      setcchar(&line[column], glyph, attributes, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, top + row, left, line, ScreenColumns);
  }
  int column = model.cursorColumn >= 1 && model.cursorColumn <= ScreenColumns ? model.cursorColumn : 1;
  int row = model.cursorRow >= 1 && model.cursorRow <= ScreenRows ? model.cursorRow : 1;
  wmove(stdscr, top + row - 1, left + column - 1);
  curs_set(1);
}

}  // namespace

void ChooseGlyphs(bool unicode) { unicodeGlyphs = unicode; }

void DrawScreen(const ScreenModel& model) {
  if (LINES < ScreenRows || COLS < ScreenColumns)
    DrawNotice();
  else
    DrawCells(model);
}

}  // namespace console
