#include "viewer/status_line.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"

namespace viewer {

namespace {

constexpr char KeySummary[] = "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit. ";
constexpr char LoadingMessage[] = "                      Loading file, please wait one moment";

int16_t WrapColour(int16_t colour) {
  if (colour > 15) return 0;
  if (colour < 0) return 15;
  return colour;
}

void BackToPage() {
  console::SetWindow(1, 1, 80, 24);
  console::SetTextColour(toolkit::textFore);
  console::SetBackground(toolkit::textBack);
}

}  // namespace

void ShowStatusLine() {
  toolkit::statusBack = WrapColour(toolkit::statusBack);
  toolkit::statusFore = WrapColour(toolkit::statusFore);
  console::SetWindow(1, 25, 80, 25);
  console::SetTextColour(toolkit::statusFore);
  console::SetBackground(toolkit::statusBack);
  console::ClearWindow();
  console::WriteText(KeySummary);
  BackToPage();
}

void ShowLoadingMessage() {
  console::SetWindow(1, 25, 80, 25);
  console::SetTextColour(toolkit::statusFore + 128);
  console::SetBackground(toolkit::statusBack);
  console::ClearWindow();
  console::WriteText(LoadingMessage);
  BackToPage();
}

}  // namespace viewer
