#include "viewer/chapter_start.h"

#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/status_line.h"

namespace viewer {

void LoadChapterStart() {
  ShowLoadingMessage();
  RewindWindow();
  // The first page goes up once its lines are in, before the rest of the window loads.
  if (!LoadLinesUpTo(PageRows)) {
    if (showWhileLoading) ShowFirstScreen();
    LoadLinesUpTo(WindowSlots);
  }
  ShowStatusLine();
}

}  // namespace viewer
