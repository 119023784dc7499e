/*
 * Sets the globals shared by the line window, page position, search and autoscroll to zero or
 * false by plain assignment.
 */
#include "viewer/viewer_state.h"

#include "viewer/autoscroll.h"
#include "viewer/line_window.h"
#include "viewer/page_line.h"
#include "viewer/search.h"

namespace viewer {

void SetViewerStartValues() {
  current = 0;
  lastLine = 0;
  fileLineMark = 0;
  backShift = 0;
  moreBefore = false;
  moreAfter = false;
  showWhileLoading = false;
  // Zero length alone empties the phrase, since SearchLine then returns before it reads a
  // character.
  searchText.length = 0;
  matchFound = false;
  phraseFoldsBeyondAscii = false;
  searchCol = 0;
  hitFirst = 0;
  hitBelow = 0;
  scrollDelay = 0;
  resumeLine = 0;
  shownLine = 0;
}

}  // namespace viewer
