// The reading screen: the key loop that reads each key, dispatches it, redraws the page
// ending at slot current and then keeps current between slots 25 and 375 by moving the
// line window whenever the file allows.
#include "viewer/viewer_screen.h"

#include <cstdint>

#include "console/console.h"
#include "console/pc_keys.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"
#include "viewer/autoscroll.h"
#include "viewer/chapter_start.h"
#include "viewer/help_screen.h"
#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/print_chapter.h"
#include "viewer/page_line.h"
#include "viewer/search.h"
#include "viewer/status_line.h"

namespace viewer {

namespace {

using console::Byte;
using toolkit::lastKey;

using namespace console::keys;

// Ctrl-E, Ctrl-X and Ctrl-R stand for Up, Down and Page Up.
void TranslateControlKeys() {
  if (lastKey == CtrlE) lastKey = ScanUp;
  if (lastKey == CtrlX) lastKey = ScanDown;
  if (lastKey == CtrlR) lastKey = ScanPageUp;
}

// Ctrl-K X leaves the chapter; any other second key goes on as itself.
void ReadControlKPair() {
  lastKey = console::UpperCase(console::ReadKey());
  if (lastKey == CtrlX || lastKey == 'X') lastKey = Escape;
}

// Ctrl-Q R is Home and Ctrl-Q C is End; any other second key goes on as itself.
void ReadControlQPair() {
  lastKey = console::UpperCase(console::ReadKey());
  if (lastKey == CtrlR || lastKey == 'R') lastKey = ScanHome;
  if (lastKey == CtrlC || lastKey == 'C') lastKey = ScanEnd;
  if (lastKey == CtrlF || lastKey == 'F') SearchCommand();
}

// Reads the scan code of an extended key into lastKey and runs its colour command.
// The status colours are wrapped by ShowStatusLine, the page colours by ApplyPageColours.
void ReadExtendedKey() {
  lastKey = console::ReadKey();
  if (lastKey == ScanF1) ShowHelp();
  if (lastKey == ScanLeft || lastKey == ScanF3) --toolkit::textBack;
  if (lastKey == ScanRight || lastKey == ScanF4) ++toolkit::textBack;
  if (lastKey == ScanF5) --toolkit::textFore;
  if (lastKey == ScanF6) ++toolkit::textFore;
  if (lastKey == ScanF7) {
    --toolkit::statusBack;
    ShowStatusLine();
  }
  if (lastKey == ScanF8) {
    ++toolkit::statusBack;
    ShowStatusLine();
  }
  if (lastKey == ScanF9) {
    --toolkit::statusFore;
    ShowStatusLine();
  }
  if (lastKey == ScanF10) {
    ++toolkit::statusFore;
    ShowStatusLine();
  }
}

void ApplyPageColours() {
  toolkit::textFore = toolkit::WrapColour(toolkit::textFore);
  toolkit::textBack = toolkit::WrapColour(toolkit::textBack);
  console::SetTextColour(toolkit::textFore);
  console::SetBackground(toolkit::textBack);
}

// Reads forward, window by window, until the chapter's last line is at the bottom: as
// current is raised line by line the window moves on each time it passes 375, until a
// move meets the end. A chapter that grows meanwhile is read on to its new end. One cut
// short since it was read is read as it now is: up to its new end, or, when that comes
// before the window's end, from its start, as Home then End would.
void ShowChapterEnd() {
  ShowLoadingMessage();
  if (moreAfter && !console::KeepToFileEnd(toolkit::chapterFile)) {
    LoadChapterStart();
    current = PageRows;
  }
  if (moreAfter) current = (current > HighestSlotBeforeMove ? current : HighestSlotBeforeMove) + 1;
  while (moreAfter) {
    PageForwardUntil({});
    if (moreAfter) current = HighestSlotBeforeMove + 1;
  }
  if (current < lastLine) current = lastLine;
  ShowStatusLine();
}

// The movement commands, each tested in turn on the value now in lastKey. A letter of
// the same value as a scan code acts alike (H is Up, I Page Up, G Home, O End).
void MovePage() {
  if (lastKey == ScanUp && current > PageRows) --current;
  if (lastKey == ScanDown && current < lastLine) ++current;
  if (lastKey == ScanPageDown) current = current + PageStep > lastLine ? lastLine : current + PageStep;
  if (lastKey == ScanPageUp) current = current > PageRows + PageStep ? current - PageStep : PageRows;
  if (lastKey == ScanHome) {
    LoadChapterStart();
    current = PageRows;
  }
  if (lastKey == ScanEnd) ShowChapterEnd();
  if (lastKey > '0' && lastKey <= '9') AutoScroll();
  if (lastKey == 'J') ShowHelp();
}

// Moves the window so that the next key finds current between slots 25 and 375,
// unless the chapter's start or end is in the window.
void KeepPageInWindow() {
  if (current > HighestSlotBeforeMove) {
    ShowLoadingMessage();
    // A chapter cut short since it was read ends where it now ends.
    if (moreAfter) console::KeepToFileEnd(toolkit::chapterFile);
    PageForward();
    ShowStatusLine();
  }
  if (current < LowestSlotBeforeMove) {
    ShowLoadingMessage();
    PageBack();
    ShowStatusLine();
  }
}

}  // namespace

void ViewChapter() {
  shownLine = 0;
  LoadChapterStart();
  ShowStatusLine();
  current = lastLine <= PageRows - 1 ? lastLine : PageRows;
  ViewerLoop();
  toolkit::FallingSweep();
}

void ViewerLoop() {
  if (lastLine > PageRows - 1) current = PageRows;
  MoveToResumedPage();
  toolkit::FoundChime();
  DrawPage();
  // On entry lastKey holds the Enter that chose the chapter. Esc, typed or left in
  // lastKey during a turn, ends the loop after that turn.
  while (lastKey != Escape) {
    lastKey = console::UpperCase(console::ReadKey());
    toolkit::KeyClick();
    // P prints the chapter; the key is then consumed, so it does not also act as Down.
    if (lastKey == 'P') {
      PrintChapter();
      lastKey = toolkit::NoKey;
    }
    if (lastKey == 'S') SearchCommand();
    if (lastKey == 'Q') return;
    if (lastKey == 'T') toolkit::soundOn = !toolkit::soundOn;
    TranslateControlKeys();
    if (lastKey == CtrlK) ReadControlKPair();
    if (lastKey == CtrlQ) ReadControlQPair();
    if (lastKey == ExtendedKey) ReadExtendedKey();
    ApplyPageColours();
    MovePage();
    DrawPage();
    KeepPageInWindow();
  }
}

}  // namespace viewer
