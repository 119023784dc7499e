#include "viewer/page_drawing.h"

#include "console/console.h"
#include "toolkit/screen_areas.h"
#include "toolkit/sound_cues.h"
#include "viewer/line_window.h"
#include "viewer/page_line.h"

namespace viewer {

void DrawPage() {
  console::ClearWindow();
  if (current > lastLine) current = lastLine;
  int first = current > PageRows - 1 ? current - (PageRows - 1) : 1;
  for (int slot = first; slot < current; ++slot) console::WriteLine(lines[slot]);
  if (current >= 1) console::WriteText(lines[current]);  // no line end: the page never scrolls
  NoteShownPage();
}

void ShowFirstScreen() {
  toolkit::RisingSweep();
  showWhileLoading = false;
  toolkit::UsePageWindow();
  console::ClearWindow();
  for (int slot = 1; slot < PageRows; ++slot) console::WriteLine(lines[slot]);
  console::WriteText(lines[PageRows]);  // no line end, so the page does not scroll
}

}  // namespace viewer
