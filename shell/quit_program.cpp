/*
 * Runs the closing steps in a fixed order; QuitFromAnyScreen puts the saving of the reading
 * position before them, because QuitProgram does not return.
 */
#include "shell/quit_program.h"

#include "console/console.h"
#include "shell/reading_positions.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
#include "toolkit/sound_cues.h"

namespace shell {

void QuitProgram() {
  toolkit::EnsureChapterFileClosed();
  toolkit::FallingSweep();
  toolkit::UsePlainScreen();
  console::ClearWindow();
  console::ExitProgram(0);
}

void QuitFromAnyScreen() {
  EndChapterVisit();
  QuitProgram();
}

}  // namespace shell
