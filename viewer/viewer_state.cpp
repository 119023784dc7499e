#include "viewer/viewer_state.h"

#include "viewer/line_window.h"

namespace viewer {

void SetViewerStartValues() {
  current = 0;
  lastLine = 0;
  fileLineMark = 0;
  backShift = 0;
  moreBefore = false;
  moreAfter = false;
  showWhileLoading = false;
}

}  // namespace viewer
