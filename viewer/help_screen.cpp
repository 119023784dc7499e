#include "viewer/help_screen.h"

#include <string_view>

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"
#include "viewer/status_line.h"

namespace viewer {

namespace {

constexpr int White = 15;
constexpr int Blue = 1;
constexpr int Black = 0;

// The 22 rows of the text window, which they fill exactly; none is longer than 76.
constexpr std::string_view HelpRows[22] = {
    "              FOLIOVANTERIUM by Quillonbrastery 555-201-3916",
    " _______________________________ HELP SCREEN _______________________________",
    " The Following keys do:",
    "",
    " [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling",
    "",
    " [Esc] : To Exit chapter or Exit to DOS",
    "",
    " [F1] : Help, This screen",
    "",
    " [S] : Search for a particular word or phrase",
    "",
    " [P] : Print file to paper",
    "",
    " [F3] through [F10] or Left & Right Arrows : Change colors",
    "",
    " [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop",
    "",
    " [T] : Turn off/on sound",
    "",
    "",
    "                                                Press any key to continue",
};

// One row of the frame from the cursor: a corner, 78 double lines, a corner.
void WriteFrameRow(console::Byte left, console::Byte right) {
  console::WriteChar(left);
  for (int k = 0; k < 78; ++k) console::WriteChar(205);
  console::WriteChar(right);
}

}  // namespace

void DrawHelpFrame() {
  toolkit::UseTextColours();
  console::SetTextColour(White);
  console::SetBackground(Blue);
  console::ClearWindow();
  WriteFrameRow(201, 187);
  for (int row = 2; row <= 23; ++row) {
    console::MoveCursor(1, row);
    console::WriteChar(186);
    console::MoveCursor(80, row);
    console::WriteChar(186);
  }
  // The window still reaches row 25, so the last corner does not scroll the screen.
  console::MoveCursor(1, 24);
  WriteFrameRow(200, 188);
  console::SetWindow(1, 25, 80, 25);
  console::SetBackground(Black);
  console::ClearWindow();
  console::SetWindow(2, 2, 79, 23);
  console::SetBackground(Blue);
}

void ShowHelp() {
  toolkit::RisingSweep();
  DrawHelpFrame();
  for (int row = 0; row < 21; ++row) console::WriteLine(HelpRows[row]);
  console::WriteText(HelpRows[21]);  // no line end: the window must not scroll

  // Only a key pressed while the screen is shown closes it; an extended key closes it
  // with its first byte and leaves its scan code waiting for the viewer.
  toolkit::DiscardWaitingKeys();
  toolkit::lastKey = console::ReadKey();
  toolkit::lastKey = toolkit::NoKey;

  console::ClearWindow();
  toolkit::RisingSweep();
  console::SetTextColour(toolkit::textFore);
  console::SetBackground(toolkit::textBack);
  console::SetWindow(1, 1, 80, 24);
  ShowStatusLine();
  console::ClearWindow();
}

}  // namespace viewer
