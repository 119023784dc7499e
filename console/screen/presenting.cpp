/*
 * Pushes the screen model to the backend and keeps a full copy of it with the time of the push, so
 * that a later call can tell whether the picture has changed since.
 */
#include "console/screen/presenting.h"

#include <cstring>

#include "console/backend.h"
#include "console/screen/screen_model.h"

namespace console {

namespace {

long long lastPresentMicros = 0;
ScreenModel lastPresented;  // the model as it was pushed last

bool ChangedSincePresent() {
  // The window bounds and the current attribute are not compared: they change nothing visible
  // until something is drawn.
  return std::memcmp(lastPresented.cells, screen.cells, sizeof screen.cells) != 0 ||
         lastPresented.cursorColumn != screen.cursorColumn || lastPresented.cursorRow != screen.cursorRow;
}

bool HasBlinkingCells() {
  for (const auto& row : screen.cells)
    for (const ScreenCell& cell : row)
      if (cell.blinking()) return true;
  return false;
}

}  // namespace

void PresentScreen() {
  Backend().Present(screen);
  lastPresentMicros = Backend().NowMicros();
  lastPresented = screen;
}

void ForgetLastPresent() {
  lastPresentMicros = 0;
  lastPresented = ScreenModel{};
}

void PresentIfStale() {
  if (Backend().NowMicros() - lastPresentMicros > StalePresentMicros && (ChangedSincePresent() || HasBlinkingCells()))
    PresentScreen();
}

}  // namespace console
