#include "console/terminal/terminal_screen.h"

#include <curses.h>

#include <cstdio>
#include <cstring>

#include "console/screen/code_pages.h"
#include "console/console.h"
#include "console/system/monotonic_clock.h"
#include "console/terminal/drawn_blink.h"
#include "console/terminal/plain_glyphs.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

using Drawn = Drawing::Drawn;
Drawing& drawing = terminalPlatform.drawing;

// The notice: the size needed, the size now, and the way out for a user who cannot
// make the window larger.
bool DrawNotice() {
  if (drawing.drawn == Drawn::Notice) return false;
  drawing.drawn = Drawn::Notice;
  ForgetBlinkDrawing();
  char sizeNow[64];
  std::snprintf(sizeNow, sizeof sizeNow, "It is %d columns wide and %d rows high.", COLS, LINES);
  const char* const lines[] = {
      "This window is too small.", "Please make it at least", "80 columns wide and 25 rows high.", sizeNow, "",
      "Esc, Q or Ctrl-C ends the reader.",
  };
  werase(stdscr);
  int row = 0;
  for (const char* line : lines)
    if (row < LINES) mvwaddnstr(stdscr, row++, 0, line, COLS);
  curs_set(0);
  return true;
}

// A box part goes through the terminal's line-drawing set when the terminal has that
// piece (the library then marks it with A_ALTCHARSET), otherwise it is plain ASCII.
wchar_t Glyph(Byte code, attr_t& attributes) {
  if (drawing.unicodeGlyphs) return static_cast<wchar_t>(ScreenGlyph(code));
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

void ConvertCells(const ScreenCell* cells, int count, cchar_t* line) {
  for (int column = 0; column < count; ++column) {
    attr_t attributes;
    short pair;
    CellLook(cells[column].attribute, attributes, pair);
    wchar_t glyph[2] = {BlinkBlanks(cells[column].attribute) ? L' ' : Glyph(cells[column].glyph, attributes), 0};
    setcchar(&line[column], glyph, attributes, pair, nullptr);
  }
}

bool SameCell(const ScreenCell& a, const ScreenCell& b) { return a.glyph == b.glyph && a.attribute == b.attribute; }

// In a larger terminal the screen stands in the middle; the cells around it stay as the
// last resize erased them, blank. Of a row, only the stretch from its first to its last
// cell that differs from what the terminal library holds is converted and given to it.
bool DrawCells(const ScreenModel& model) {
  const bool whole = drawing.drawn != Drawn::Model;
  const int top = (LINES - ScreenRows) / 2;
  const int left = (COLS - ScreenColumns) / 2;
  bool changed = whole;
  cchar_t line[ScreenColumns];
  BeginBlinkDrawing(model, MonotonicMicros());
  for (int row = 0; row < ScreenRows; ++row) {
    const ScreenCell* cells = model.cells[row];
    ScreenCell* held = drawing.drawnModel.cells[row];
    int first = 0, end = ScreenColumns;
    if (!whole && !BlinkRedrawsRow(cells)) {
      if (std::memcmp(cells, held, sizeof model.cells[row]) == 0) continue;
      while (SameCell(cells[first], held[first])) ++first;
      while (SameCell(cells[end - 1], held[end - 1])) --end;
    }
    ConvertCells(cells + first, end - first, line);
    mvwadd_wchnstr(stdscr, top + row, left + first, line, end - first);
    std::memcpy(held + first, cells + first, sizeof(ScreenCell) * static_cast<size_t>(end - first));
    changed = true;
  }
  int column = model.cursorColumn >= 1 && model.cursorColumn <= ScreenColumns ? model.cursorColumn : 1;
  int row = model.cursorRow >= 1 && model.cursorRow <= ScreenRows ? model.cursorRow : 1;
  changed = changed || column != drawing.drawnModel.cursorColumn || row != drawing.drawnModel.cursorRow;
  drawing.drawnModel.cursorColumn = column;
  drawing.drawnModel.cursorRow = row;
  drawing.drawn = Drawn::Model;
  if (!changed) return false;
  wmove(stdscr, top + row - 1, left + column - 1);
  if (whole) curs_set(1);
  return true;
}

}  // namespace

void ChooseGlyphs(bool unicode) { drawing.unicodeGlyphs = unicode; }

bool TerminalTooSmall() { return LINES < ScreenRows || COLS < ScreenColumns; }

bool DrawScreen(const ScreenModel& model) {
  if (TerminalTooSmall()) return DrawNotice();
  return DrawCells(model);
}

void ForgetDrawnScreen() { drawing.drawn = Drawn::Nothing; }

}  // namespace console
