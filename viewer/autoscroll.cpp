#include "viewer/autoscroll.h"

#include "console/console.h"
#include "console/pc_keys.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"
#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/status_line.h"

namespace viewer {

int16_t scrollDelay;

namespace {

using console::Byte;
using toolkit::lastKey;

// The pause for each speed, digits 1..9; a line waits ten pauses.
constexpr int16_t DelayForDigit[9] = {500, 250, 120, 60, 30, 15, 8, 4, 2};
constexpr int PausesPerLine = 10;

bool IsSpeedDigit(Byte key) { return key > '0' && key <= '9'; }

// A key ends the wait at the end of the pause it came in, so within one pause even at
// the slowest speed.
bool WaitOneLine() { return !console::PausesUntilKey(scrollDelay, PausesPerLine); }

}  // namespace

void AutoScroll() {
  while (IsSpeedDigit(lastKey)) {
    scrollDelay = DelayForDigit[lastKey - '1'];
    AutoScrollRun();
  }
  lastKey = toolkit::NoKey;
}

// Scrolling goes on past the chapter's end: DrawPage pulls current back to lastLine, so
// the last page is redrawn, and clicks, once a line interval.
void AutoScrollRun() {
  while (true) {
    if (console::KeyWaiting()) {
      lastKey = console::UpperCase(console::ReadKey());
      if (lastKey == console::keys::ExtendedKey) lastKey = console::UpperCase(console::ReadKey());
      return;
    }
    ++current;
    if (current > HighestSlotBeforeMove) {
      ShowLoadingMessage();
      PageForward();
      ShowStatusLine();
    }
    toolkit::KeyClick();
    DrawPage();
    if (!WaitOneLine()) return;
  }
}

}  // namespace viewer
