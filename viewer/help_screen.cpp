#include "viewer/help_screen.h"

#include <string_view>

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/double_frame.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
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

}  // namespace

void DrawHelpFrame() {
  toolkit::UseTextColours();
  console::SetTextColour(White);
  console::SetBackground(Blue);
  console::ClearWindow();
  // The window still reaches row 25, so the last corner does not scroll the screen.
  toolkit::DrawDoubleFrame(1, 1, console::ScreenColumns, toolkit::PageRows);
  console::SetWindow(1, toolkit::StatusRow, console::ScreenColumns, toolkit::StatusRow);
  console::SetBackground(Black);
  console::ClearWindow();
  console::SetWindow(2, 2, console::ScreenColumns - 1, toolkit::PageRows - 1);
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
  toolkit::UsePageWindow();
  ShowStatusLine();
  console::ClearWindow();
}

}  // namespace viewer
