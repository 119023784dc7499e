#pragma once
// The arrow-key menu: entries in a shadowed box, the selected one highlighted.
#include "console/screen/short_text.h"

namespace toolkit {

using MenuEntry = console::ShortText<68>;

// Shows entries[1..n] (index 0 unused) in a box at column x, row y, text width w, and
// lets the user move the highlight until Enter or Esc; menuChoice holds the choice.
void RunMenu(int x, int y, int w, int n, const MenuEntry* entries);
// Draws the n entries into the window that DrawShadowBox left for the menu box.
void DrawMenuItems(int n, const MenuEntry* entries);

}  // namespace toolkit
