#include "toolkit/colour_scheme.h"

#include "console/console.h"

namespace toolkit {

int16_t textFore = 15;
int16_t textBack = 1;
int16_t statusFore = 0;
int16_t statusBack = 11;
int16_t frameFore = 10;

void UseTextColours() {
  console::SetTextColour(textFore);
  console::SetBackground(textBack);
  console::SetWindow(1, 1, console::ScreenColumns, console::ScreenRows);
}

void UseStatusColours() {
  console::SetTextColour(statusFore);
  console::SetBackground(statusBack);
}

void UseHighlightColours() {
  console::SetTextColour(statusBack);
  console::SetBackground(statusFore);
}

}  // namespace toolkit
