/*
 * Repaints the whole of curses' stdscr on each call, either from the model or with the notice.
 * Nothing is remembered between calls, so a terminal that has grown or shrunk is dealt with by the
 * next draw.
 */
#include "console/terminal_screen.h"

#include <curses.h>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/terminal_colours.h"

namespace console {

namespace {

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

void DrawCells(const ScreenModel& model) {
  cchar_t line[ScreenColumns];
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = model.cells[row][column];
      // setcchar takes a wide string ended by a zero, not a single character.
      wchar_t glyph[2] = {static_cast<wchar_t>(CodePage437Glyph(cell.glyph)), 0};
      attr_t attributes;
      short pair;
      CellLook(cell.attribute, attributes, pair);
      setcchar(&line[column], glyph, attributes, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, line, ScreenColumns);
  }
  // The model counts from 1 and curses from 0. A cursor outside the screen falls back to 1, so
  // column 81 ends up at curses column 0.
  int column = model.cursorColumn >= 1 && model.cursorColumn <= ScreenColumns ? model.cursorColumn : 1;
  int row = model.cursorRow >= 1 && model.cursorRow <= ScreenRows ? model.cursorRow : 1;
  wmove(stdscr, row - 1, column - 1);
  curs_set(1);
}

}  // namespace

void DrawScreen(const ScreenModel& model) {
  if (LINES < ScreenRows || COLS < ScreenColumns)
    DrawNotice();
  else
    DrawCells(model);
}

}  // namespace console
