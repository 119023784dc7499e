#include "shell/quit_program.h"

#include "console/console.h"
#include "shell/open_book_file.h"
#include "toolkit/sound_cues.h"

namespace shell {

void QuitProgram() {
  EnsureChapterFileClosed();
  toolkit::FallingSweep();
  console::SetWindow(1, 1, console::ScreenColumns, console::ScreenRows);
  console::SetTextColour(15);
  console::SetBackground(0);
  console::ClearWindow();
  console::ExitProgram(0);
}

}  // namespace shell
