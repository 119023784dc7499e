/*
 * Slides a 400-line window over the chapter file by reading in order, keeping current and
 * fileLineMark in step with the slots. PageForward reads on from the file's position, so slot 400
 * must be the last line read before it; PageBack rewinds and leaves the file at that point again.
 * ReadToEnd calls PageForward until the end sets lastLine and current reaches it.
 */
#include "tests/viewer/step_by_step_window.h"

#include "console/console.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/status_line.h"

namespace step_by_step {

using toolkit::chapterFile;
using viewer::current;
using viewer::lines;

void PageForward() {
  if (!viewer::moreAfter) return;
  viewer::moreBefore = true;
  current -= 300;
  viewer::fileLineMark += 300;
  for (int slot = 1; slot <= 100; ++slot) lines[slot] = lines[slot + 300];
  for (int slot = 101; slot <= 400; ++slot) {
    if (console::AtEndOfFile(chapterFile)) {
      viewer::moreAfter = false;
      viewer::lastLine = slot - 1;
      viewer::ShowStatusLine();
      toolkit::DiscardWaitingKeys();
      return;
    }
    console::ReadTextLine(chapterFile, lines[slot]);
  }
  viewer::moreAfter = true;
  toolkit::DiscardWaitingKeys();
}

void PageBack() {
  if (!viewer::moreBefore) return;
  viewer::moreAfter = true;
  long long before = viewer::fileLineMark - 400;
  viewer::backShift = before > 300 ? 300 : static_cast<int>(before);
  viewer::moreBefore = before > 300;
  // Until the rereading is done the mark counts the lines to skip: from 700, before is 300,
  // nothing is skipped and the mark ends at 400.
  viewer::fileLineMark = before - viewer::backShift;
  toolkit::RewindChapterFile();
  viewer::ChapterLine dropped;
  for (long long k = 0; k < viewer::fileLineMark; ++k) console::ReadTextLine(chapterFile, dropped);
  for (int slot = 1; slot <= 400; ++slot) console::ReadTextLine(chapterFile, lines[slot]);
  viewer::fileLineMark += 400;
  current += viewer::backShift;
  viewer::lastLine = viewer::EndUnknown;
  toolkit::DiscardWaitingKeys();
}

void ReadToEnd() {
  while (current < viewer::lastLine) {
    ++current;
    if (current > 375) PageForward();
  }
}

}  // namespace step_by_step
