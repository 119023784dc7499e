#include "toolkit/menu_selector.h"

#include "console/console.h"
#include "console/pc_keys.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/shadow_box.h"
#include "toolkit/sound_cues.h"

namespace toolkit {

namespace {

using namespace console::keys;

constexpr console::Byte MarkerCell = 0;

}  // namespace

void RunMenu(int x, int y, int w, int n, const MenuEntry* entries) {
  lastKey = NoKey;
  DrawShadowBox(x, y, w, n);
  DrawMenuItems(n, entries);
  while (lastKey != Enter) {
    lastKey = console::UpperCase(console::ReadKey());
    if (lastKey == Escape) {
      lastKey = Enter;
      menuChoice = static_cast<int16_t>(n);
    }
    if (lastKey == ExtendedKey) {
      // The scan code goes through UpperCase as well, so 104 and 112 act as Up and Down.
      lastKey = console::UpperCase(console::ReadKey());
      if (lastKey == ScanUp) --menuChoice;
      if (lastKey == ScanDown) ++menuChoice;
      if (menuChoice > n) menuChoice = 1;
      if (menuChoice < 1) menuChoice = static_cast<int16_t>(n);
    }
    KeyClick();
    DrawMenuItems(n, entries);
  }
  UseTextColours();
}

void DrawMenuItems(int n, const MenuEntry* entries) {
  UseStatusColours();
  for (int k = 1; k <= n; ++k) {
    if (k == menuChoice) UseHighlightColours();
    console::MoveCursor(1, k);
    console::WriteGlyphs(entries[k]);
    UseStatusColours();
  }
  // The selected entry's leading blank becomes a blank marker cell carrying the cursor.
  console::SetTextColour(statusFore);
  console::SetBackground(statusFore);
  console::MoveCursor(1, menuChoice);
  console::WriteChar(MarkerCell);
  console::MoveCursor(1, menuChoice);
}

}  // namespace toolkit
