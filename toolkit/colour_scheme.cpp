/*
 * Holds the scheme's colour numbers and passes pairs of them to the console. A changed number
 * shows only after the next switching call, and all are 0 until SetToolkitStartValues runs.
 */
#include "toolkit/colour_scheme.h"

#include "console/console.h"

namespace toolkit {

int16_t textFore;
int16_t textBack;
int16_t statusFore;
int16_t statusBack;
int16_t frameFore;

// Meant for single steps: 16 gives 0 and -1 gives 15, but 17 also gives 0, not 1.
int16_t WrapColour(int16_t colour) {
  if (colour > 15) return 0;
  if (colour < 0) return 15;
  return colour;
}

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
