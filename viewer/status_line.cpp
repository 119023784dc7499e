/*
 * Each function switches output to the status row, clears it, writes one fixed text and switches
 * back to the page window.
 */
#include "viewer/status_line.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/screen_areas.h"

namespace viewer {

namespace {

constexpr char KeySummary[] = "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit. ";
constexpr char LoadingMessage[] = "                      Loading file, please wait one moment";

}  // namespace

void ShowStatusLine() {
  // F7 to F10 step these by one unchecked, so they are wrapped before drawing.
  toolkit::statusBack = toolkit::WrapColour(toolkit::statusBack);
  toolkit::statusFore = toolkit::WrapColour(toolkit::statusFore);
  toolkit::UseStatusRow();
  console::ClearWindow();
  console::WriteText(KeySummary);
  toolkit::UsePageWindow();
}

void ShowLoadingMessage() {
  toolkit::UseStatusRow();
  // Adding 128 sets the blink bit: colour 14 becomes 142.
  console::SetTextColour(toolkit::statusFore + 128);
  console::ClearWindow();
  console::WriteText(LoadingMessage);
  toolkit::UsePageWindow();
}

}  // namespace viewer
