#include "viewer/viewer_state.h"

#include "viewer/line_window.h"
#include "viewer/reading_place.h"

namespace viewer {

void SetViewerStartValues() {
  current = 0;
  lastLine = 0;
  fileLineMark = 0;
  backShift = 0;
  moreBefore = false;
  moreAfter = false;
  showWhileLoading = false;
  resumeLine = 0;
  shownLine = 0;
}

}  // namespace viewer
