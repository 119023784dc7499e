/*
 * Owns the shared screen model; cell (80, 25) is read from cells[24][79].
 */
#include "console/screen/screen_model.h"

namespace console {

ScreenModel screen;

void ResetScreenModel() {
  screen = ScreenModel{};
}

const ScreenCell& CellAt(int column, int row) {
  return screen.cells[row - 1][column - 1];
}

}  // namespace console
