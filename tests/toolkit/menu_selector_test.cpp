// The arrow-key menu: drawing, the highlight, the marker cell, the keys that move it.
#include "toolkit/menu_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"

namespace {

using console::CellAt;
using testing_support::ScreenDump;

// A box at column 50, row 3, text width 6: entry k on screen row 3 + k, columns 51..58.
constexpr int BoxX = 50, BoxY = 3, BoxW = 6;

// Entries count from 1, as menuChoice does, so slot 0 is left out and four texts are the most that
// fit.
toolkit::MenuEntry entries[5];

void SetEntries(std::initializer_list<const char*> texts) {
  int k = 1;
  for (const char* text : texts) console::SetText(entries[k++], text);
}

// Runs the menu on the key bytes; the script must end it with Enter or Esc.
void RunMenu(int n, const std::string& keys) {
  // The keys are queued first because the menu call returns only after it has read an Enter or Esc
  // from them.
  console::headless::AddKeys(keys);
  toolkit::RunMenu(BoxX, BoxY, BoxW, n, entries);
}

// RowText gives a string indexed from 0 while screen columns start at 1, so index 50 is column 51,
// the first cell inside the left frame, and 8 characters reach column 58.
std::string EntryText(int k) { return testing_support::RowText(BoxY + k).substr(BoxX, BoxW + 2); }

std::vector<int> ToneHertz() {
  std::vector<int> hertz;
  for (const console::headless::ToneEvent& tone : console::headless::Tones()) hertz.push_back(tone.hertz);
  return hertz;
}

// The tones of k key clicks, as the sound cues play them.
std::vector<int> ClickTones(int k) {
  // The restarts on both sides keep earlier tones out of the result and these clicks out of the
  // caller's log. A caller must therefore take its expected clicks before it runs the menu, not
  // after.
  console::headless::Start();
  for (int i = 0; i < k; ++i) toolkit::KeyClick();
  std::vector<int> hertz = ToneHertz();
  console::headless::Start();
  return hertz;
}

// The toolkit variables and the entries are globals that outlive a test, so each test starts by
// setting them again; a changed colour, choice or sound switch would otherwise leak into the next
// one.
class MenuSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    console::headless::Start();
    toolkit::SetToolkitStartValues();
    SetEntries({" One    ", " Two    ", " Three  ", " QUIT   "});
  }
};

struct KeyCase {
  const char* name;
  int n;
  int startChoice;
  // A std::string rather than a C string, because extended keys begin with a zero byte that would
  // end a C string.
  std::string keys;
  int choice;  // menuChoice afterwards
  int clicks;  // keys read, each with one click
};

TEST_F(MenuSelector, KeysMoveTheHighlightWithWrapAround) {
  // The explicit length 2 keeps the leading zero byte; without it both strings would be empty.
  const std::string up("\0H", 2), down("\0P", 2);
  auto extended = [](char scan) { return std::string("\0", 1) + scan; };
  // If clicks made no tones, the comparison below would match empty lists and prove nothing.
  ASSERT_FALSE(ClickTones(1).empty());
  // Codes 104 and 112 are also the letters h and p. After a zero byte they move the highlight,
  // while the plain letters in "HPhp" are only read and clicked: four letters and Enter make 5
  // clicks and the choice stays 2.
  const KeyCase cases[] = {
      {"Enter keeps the choice", 4, 2, "\r", 2, 1},
      {"Down", 4, 1, down + "\r", 2, 2},
      {"Up", 4, 3, up + "\r", 2, 2},
      {"Down on the last entry wraps to the first", 4, 4, down + "\r", 1, 2},
      {"Up on the first entry wraps to the last", 4, 1, up + "\r", 4, 2},
      {"Esc chooses the last entry", 4, 2, "\x1b", 4, 1},
      {"Esc after moving", 4, 1, down + down + "\x1b", 4, 3},
      {"letters H and P do not move", 4, 2, "HPhp\r", 2, 5},
      {"Alt+F1 (104) moves up", 4, 2, extended(104) + "\r", 1, 2},
      {"Alt+F9 (112) moves down", 4, 2, extended(112) + "\r", 3, 2},
      {"Left, Right, Page Up do nothing", 4, 2, extended(75) + extended(77) + extended(73) + "\r", 2, 4},
      {"F1 and F10 do nothing", 4, 2, extended(59) + extended(68) + "\r", 2, 3},
      {"a single entry never moves", 1, 1, up + down + down + "\r", 1, 4},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the choice is set and the keys are queued, since ClickTones restarts the
    // headless console.
    const std::vector<int> clicks = ClickTones(c.clicks);
    toolkit::menuChoice = static_cast<int16_t>(c.startChoice);
    RunMenu(c.n, c.keys);
    EXPECT_EQ(toolkit::menuChoice, c.choice);
    // This holds for the Esc cases too: the menu leaves 13 in lastKey whichever key ended it.
    EXPECT_EQ(toolkit::lastKey, 13);
    EXPECT_EQ(ToneHertz(), clicks);
    EXPECT_FALSE(console::KeyWaiting());
  }
}

TEST_F(MenuSelector, SilentWithSoundOffButActsTheSame) {
  toolkit::soundOn = false;
  // The length 5 counts two zero bytes, two P and the Enter. Two moves down from the starting
  // choice 1 give 3.
  RunMenu(4, std::string("\0P\0P\r", 5));
  EXPECT_EQ(toolkit::menuChoice, 3);
  EXPECT_TRUE(console::headless::Tones().empty());
}

TEST_F(MenuSelector, DrawsTheBoxAndHighlightsTheChoiceWithAMarkerCell) {
  toolkit::menuChoice = 2;
  // The menu ignores x and asks for another key, which throws. That stops it in the middle of its
  // work, with the highlight, the cursor and its window still as they were drawn.
  console::headless::AddKeys("x");
  EXPECT_THROW(toolkit::RunMenu(BoxX, BoxY, BoxW, 4, entries), console::headless::ScriptExhausted);

  EXPECT_EQ(testing_support::RowText(BoxY).substr(BoxX - 1, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
  // Starts one column further left than the top row's check, at column 49, to take in the shadow
  // cell beside the bottom corner.
  EXPECT_EQ(testing_support::RowText(BoxY + 5).substr(BoxX - 2, 11), "\xDB\xC8" + std::string(8, '\xCD') + "\xBC");
  EXPECT_EQ(EntryText(1), " One    ") << ScreenDump();
  EXPECT_EQ(EntryText(2), std::string("\0Two    ", 8));
  EXPECT_EQ(EntryText(4), " QUIT   ");
  for (int column = BoxX + 1; column <= BoxX + BoxW + 2; ++column) {
    EXPECT_EQ(CellAt(column, BoxY + 1).attribute, 0x30) << column;  // statusFore 0 on statusBack 11
    EXPECT_EQ(CellAt(column, BoxY + 4).attribute, 0x30) << column;
    // Column 51 of the highlighted row is the marker cell, which has other colours and is checked
    // below.
    if (column > BoxX + 1) {
      EXPECT_EQ(CellAt(column, BoxY + 2).attribute, 0x0B) << column;  // 11 on 0
    }
  }
  // The marker: character 0 in statusFore on statusFore, with the cursor on it.
  EXPECT_EQ(CellAt(BoxX + 1, BoxY + 2).attribute, 0x00);
  EXPECT_EQ(console::screen.cursorColumn, BoxX + 1);
  EXPECT_EQ(console::screen.cursorRow, BoxY + 2);
  // The last entry fills the interior without scrolling the box.
  EXPECT_EQ(CellAt(BoxX + BoxW + 3, BoxY + 4).glyph, 186);
}

TEST_F(MenuSelector, MarkerBackgroundIsStatusForeLessEight) {
  toolkit::statusFore = 12;
  // DrawMenuItems writes relative to the active window, which is set here by hand. Its right edge
  // is column 59, one past the 8-character entries, so a full entry on the last row does not
  // scroll it.
  console::SetWindow(BoxX + 1, BoxY + 1, BoxX + BoxW + 3, BoxY + 4);
  toolkit::menuChoice = 3;
  toolkit::DrawMenuItems(4, entries);
  EXPECT_EQ(CellAt(BoxX + 1, BoxY + 3).glyph, 0);
  EXPECT_EQ(CellAt(BoxX + 1, BoxY + 3).textColour(), 12);
  // 12 - 8 = 4, so the zero character's text colour and background differ here, unlike with
  // statusFore 0, where both are 0.
  EXPECT_EQ(CellAt(BoxX + 1, BoxY + 3).background(), 4);
  // The rest of the highlighted entry: statusBack 11 on statusFore 12 (shown as 4).
  EXPECT_EQ(CellAt(BoxX + 2, BoxY + 3).attribute, 0x4B);
}

TEST_F(MenuSelector, EscRedrawsWithTheLastEntryHighlighted) {
  toolkit::menuChoice = 1;
  RunMenu(4, "\x1b");
  EXPECT_EQ(EntryText(4), std::string("\0QUIT   ", 8));
  EXPECT_EQ(EntryText(1), " One    ");
  EXPECT_EQ(CellAt(BoxX + 2, BoxY + 4).attribute, 0x0B);
}

TEST_F(MenuSelector, LeavesTheWholeScreenInTheTextColours) {
  toolkit::textFore = 14;
  toolkit::textBack = 2;
  RunMenu(4, "\r");
  int left, top, right, bottom;
  console::WindowBounds(left, top, right, bottom);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(right, 80);
  EXPECT_EQ(bottom, 25);
  // Background 2 in the high half and text colour 14 (E) in the low half.
  EXPECT_EQ(console::screen.attribute, 0x2E);
}

TEST_F(MenuSelector, ASecondVisitStartsOnTheEntryChosenLast) {
  toolkit::menuChoice = 1;
  RunMenu(4, std::string("\0P\0P\r", 5));
  // Only the console starts afresh; menuChoice keeps the 3 from the first visit, which is what the
  // second visit must pick up.
  console::headless::Start();
  console::headless::AddKeys("q");
  EXPECT_THROW(toolkit::RunMenu(BoxX, BoxY, BoxW, 4, entries), console::headless::ScriptExhausted);
  EXPECT_EQ(EntryText(3), std::string("\0Three  ", 8));
  EXPECT_EQ(toolkit::menuChoice, 3);
}

}  // namespace
