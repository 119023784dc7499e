#include "toolkit/screen_areas.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"

namespace toolkit {

void UsePageWindow() {
  console::SetWindow(1, 1, console::ScreenColumns, PageRows);
  console::SetTextColour(textFore);
  console::SetBackground(textBack);
}

void UseStatusRow() {
  console::SetWindow(1, StatusRow, console::ScreenColumns, StatusRow);
  console::SetTextColour(statusFore);
  console::SetBackground(statusBack);
}

}  // namespace toolkit
