/*
 * Makes one area of the screen the console's window and sets its colours, without clearing it. The
 * plain screen uses fixed colours, so it does not depend on the scheme having its start values.
 */
#include "toolkit/screen_areas.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"

namespace toolkit {

namespace {

constexpr int PlainWhite = 15;
constexpr int PlainBlack = 0;

}  // namespace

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

void UsePlainScreen() {
  console::SetWindow(1, 1, console::ScreenColumns, console::ScreenRows);
  console::SetTextColour(PlainWhite);
  console::SetBackground(PlainBlack);
}

}  // namespace toolkit
