#include "viewer/page_line.h"

#include "viewer/line_window.h"
#include "viewer/status_line.h"

namespace viewer {

long long resumeLine;
long long shownLine;

// Slots hold consecutive lines; the window starts at file line 1 unless a flag says it
// has moved, and then slot 400 holds line fileLineMark.
long long FileLineOfSlot(int slot) {
  if (!moreBefore && !moreAfter) return slot;
  return fileLineMark - WindowSlots + slot;
}

// The window ends as the End command leaves it on the way: current steps on, and the
// window moves on whenever current passes slot 375. Whole stretches within the window
// are stepped at once, since nothing else happens between the single steps, and the
// moves up to the window in whose slots 76..375 the line lies are made at once, as End
// makes them.
void MoveToResumedPage() {
  const long long target = resumeLine;
  resumeLine = 0;
  if (current < 1 || FileLineOfSlot(current) >= target) return;
  ShowLoadingMessage();
  while (current < lastLine) {
    const long long missing = target - FileLineOfSlot(current);
    if (missing <= 0) break;
    const int limit = moreAfter ? HighestSlotBeforeMove + 1 : lastLine;
    current = missing < limit - current ? current + static_cast<int>(missing) : limit;
    if (current > HighestSlotBeforeMove) {
      // Each move brings slot 375 300 lines further on.
      const long long beyond = target - FileLineOfSlot(HighestSlotBeforeMove);
      PageForwardUntil({}, (beyond + MoveLines - 1) / MoveLines);
    }
  }
  ShowStatusLine();
}

void NoteShownPage() { shownLine = current >= 1 ? FileLineOfSlot(current) : 0; }

}  // namespace viewer
