// The ways out of the program. Each one gives the terminal back first.
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/console.h"
#include "console/system/exit_steps.h"
#include "console/system/shown_names.h"
#include "console/screen/presenting.h"

namespace console {

volatile sig_atomic_t breakRequested = 0;

// The terminal is given back before the sound output is closed: writing the sound out
// may wait for its reader, and what it reports goes to standard error. A break requested
// meanwhile still ends the program as a break.
void ExitProgram(int status) {
  PresentScreen();
  Backend().Restore();
  Sound().Close();
  CheckBreak();
  WriteExitNote();
  EndProcess(status);
}

void FailAndExit(std::string_view what, std::string_view name, int errorNumber) {
  Backend().Restore();
  static char shown[4096];
  WriteShownName(name, shown, sizeof shown);
  std::fprintf(stderr, "folio: %.*s %s: %s\n", static_cast<int>(what.size()), what.data(), shown,
               std::strerror(errorNumber));
  Sound().Close();
  WriteExitNote();
  EndProcess(errorNumber > 0 && errorNumber < 255 ? errorNumber : 1);
}

// What was played is written out on a break too; the outputs take only a short time
// for it then.
void CheckBreak() {
  if (!breakRequested) return;
  Backend().Restore();
  Sound().Close();
  RunBreakStep();
  WriteExitNote();
  EndProcess(255);
}

}  // namespace console
