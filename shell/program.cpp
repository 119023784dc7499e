#include "shell/program.h"

#include "console/console.h"
#include "shell/book_catalogue.h"
#include "shell/book_config.h"
#include "shell/chapter_menu.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"
#include "viewer/viewer_state.h"

namespace shell {

void Main() {
  console::StartConsole();
  RunReader();
}

void RunReader() {
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  SetShellStartValues();
  ReadBookConfig();
  FinishChapterList();
  // After the configuration, so that a "no sound" line silences it; nothing is drawn yet.
  toolkit::RisingSweep();
  while (true) {
    ShowChapterMenu();
    // Keys typed ahead while a chapter was left, and the second byte of an extended
    // key that dismissed a report, never reach the menu.
    toolkit::DiscardWaitingKeys();
    toolkit::lastKey = toolkit::NoKey;
  }
}

void SetShellStartValues() {
  ClearBookCatalogue();
  menuTopRow = 3;
}

}  // namespace shell
