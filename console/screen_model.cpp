/*
 * Holds the screen model and reads it back by cell or by row.
 */
#include "console/screen_model.h"

namespace console {

ScreenModel screen;

void ResetScreenModel() {
  screen = ScreenModel{};
}

const ScreenCell& CellAt(int column, int row) {
  return screen.cells[row - 1][column - 1];
}

// Gives 80 glyph bytes, trailing blanks kept and attributes dropped.
std::string RowText(int row) {
  std::string text(80, ' ');
  for (int column = 1; column <= 80; ++column) text[column - 1] = static_cast<char>(CellAt(column, row).glyph);
  return text;
}

}  // namespace console
