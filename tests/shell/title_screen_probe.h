#pragma once
// Reading the title screen in tests: is it up, and which menu entry carries the marker.
#include <string>

#include "console/screen/screen_model.h"
#include "shell/book_catalogue.h"
#include "shell/chapter_menu.h"
#include "tests/support/screen_text.h"

namespace testing_support {

inline bool ShowsTitleScreen() {
  return TrimmedRow(22).find("Use arrow keys to select chapter,") != std::string::npos;
}

// The entry whose first cell is the marker (character 0), or 0 if none is.
inline int MarkedEntry() {
  const int column = (40 - shell::chapterTitleWidth) / 2 + 41;
  for (int k = 1; k <= shell::chapterCount; ++k)
    if (console::CellAt(column, shell::menuTopRow + k).glyph == 0) return k;
  return 0;
}

}  // namespace testing_support
