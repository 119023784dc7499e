#include "shell/quit_program.h"

#include "console/console.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"

namespace shell {

void QuitProgram() {
  toolkit::EnsureChapterFileClosed();
  toolkit::FallingSweep();
  console::SetWindow(1, 1, console::ScreenColumns, console::ScreenRows);
  console::SetTextColour(15);
  console::SetBackground(0);
  console::ClearWindow();
  console::ExitProgram(0);
}

}  // namespace shell
