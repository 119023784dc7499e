// The help screen: its frame and text, its fixed colours, the closing key, the sweeps,
// and the reading page coming back afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/book_folder.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "viewer/help_screen.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace {

using console::CellAt;
using console::headless::ScriptExhausted;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

// The whole help screen, the frame's code page 437 glyphs written as their Unicode forms.
constexpr char Golden[] = R"(╔══════════════════════════════════════════════════════════════════════════════╗
║              FOLIOVANTERIUM by Quillonbrastery 555-201-3916                  ║
║ _______________________________ HELP SCREEN _______________________________  ║
║ The Following keys do:                                                       ║
║                                                                              ║
║ [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling                    ║
║                                                                              ║
║ [Esc] : To Exit chapter or Exit to DOS                                       ║
║                                                                              ║
║ [F1] : Help, This screen                                                     ║
║                                                                              ║
║ [S] : Search for a particular word or phrase                                 ║
║                                                                              ║
║ [P] : Print file to paper                                                    ║
║                                                                              ║
║ [F3] through [F10] or Left & Right Arrows : Change colors                    ║
║                                                                              ║
║ [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop     ║
║                                                                              ║
║ [T] : Turn off/on sound                                                      ║
║                                                                              ║
║                                                                              ║
║                                                Press any key to continue     ║
╚══════════════════════════════════════════════════════════════════════════════╝
)";

// The five leading blanks count, because TrimmedRow drops trailing blanks only and the tests
// compare the whole string.
constexpr char KeySummary[] = "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";

// A screen row with the frame glyphs as Unicode and trailing blanks removed.
std::string ReadableRow(int row) {
  // One screen byte becomes several UTF-8 bytes, so the result is fit for comparing with a row of
  // Golden but not for counting columns.
  std::string text;
  for (char c : TrimmedRow(row)) {
    // Without the cast, where char is signed, a frame byte such as 201 would arrive as -55 and
    // match none of the cases.
    switch (static_cast<unsigned char>(c)) {
      case 201: text += "╔"; break;
      case 205: text += "═"; break;
      case 187: text += "╗"; break;
      case 186: text += "║"; break;
      case 200: text += "╚"; break;
      case 188: text += "╝"; break;
      default: text += c;
    }
  }
  return text;
}

// Golden ends with a line break after its bottom frame row, so getline yields exactly 24 rows and
// no empty one; the blank row 25 has to be added by hand.
std::vector<std::string> GoldenRows() {
  std::vector<std::string> rows;
  std::istringstream in(Golden);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  rows.push_back("");  // row 25: blank
  return rows;
}

// One sweep as the console records it: 100, 200 and so on up to 6000 hertz, then a 0, which makes
// 61 entries. The sound test's indexes rest on that count.
std::vector<int> RisingSweepTones() {
  std::vector<int> tones;
  for (int k = 1; k <= 60; ++k) tones.push_back(100 * k);
  tones.push_back(0);
  return tones;
}

// Keeps the pitches and drops the times, so two sweeps can be compared as one plain list whatever
// the pause between them.
std::vector<int> TonesHeard() {
  std::vector<int> tones;
  for (const auto& tone : console::headless::Tones()) tones.push_back(tone.hertz);
  return tones;
}

void SetColours(int textFore, int textBack, int statusFore, int statusBack) {
  toolkit::textFore = static_cast<int16_t>(textFore);
  toolkit::textBack = static_cast<int16_t>(textBack);
  toolkit::statusFore = static_cast<int16_t>(statusFore);
  toolkit::statusBack = static_cast<int16_t>(statusBack);
}

// Every test starts with a fresh console, the start values and the sound off. The silence matters
// to the tests that expect an exact clock reading or a key at 10 ms, since a sweep takes time on
// the virtual clock.
class HelpScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    console::headless::Start();
    toolkit::SetToolkitStartValues();
    toolkit::soundOn = false;
  }
};

struct Colours {
  int textFore, textBack, statusFore, statusBack;
};

// The first set has the help screen's own white on blue as page colours; the other two differ from
// it, so help text drawn in the page colours would show there.
TEST_F(HelpScreen, IsWhiteOnBlueWithABlackLastRowWhateverTheColours) {
  for (Colours colours : {Colours{15, 1, 0, 11}, Colours{4, 6, 14, 2}, Colours{9, 0, 15, 7}}) {
    SCOPED_TRACE(colours.textFore);
    console::headless::Start();
    SetColours(colours.textFore, colours.textBack, colours.statusFore, colours.statusBack);
    // No key is scripted, so the wait for the closing key throws and leaves the finished screen in
    // place to be examined.
    EXPECT_THROW(viewer::ShowHelp(), ScriptExhausted);  // stops while the screen is shown

    std::vector<std::string> golden = GoldenRows();
    ASSERT_EQ(golden.size(), 25u);
    int shownRow = 0;
    for (const std::string& goldenRow : golden) EXPECT_EQ(ReadableRow(++shownRow), goldenRow) << "row " << shownRow;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const console::ScreenCell& cell = CellAt(column, row);
        ASSERT_EQ(cell.background(), row == 25 ? 0 : 1) << column << "," << row;
        // Row 25 is blank, so its text colour would not be seen and is left unchecked.
        if (row < 25) {
          ASSERT_EQ(cell.textColour(), 15) << column << "," << row;
        }
        ASSERT_FALSE(cell.blinking()) << column << "," << row;
      }
    }
  }
}

// The bounds 2 to 79 and 2 to 23 leave out the frame, which stands in columns 1 and 80 and rows 1
// and 24. Writing x without moving the cursor first also shows that the cursor waits at the
// window's top left.
TEST_F(HelpScreen, FrameLeavesTheTextWindowInsideItInWhiteOnBlue) {
  SetColours(2, 4, 14, 5);
  viewer::DrawHelpFrame();
  int x1, y1, x2, y2;
  console::WindowBounds(x1, y1, x2, y2);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(y1, 2);
  EXPECT_EQ(x2, 79);
  EXPECT_EQ(y2, 23);
  console::WriteChar('x');
  EXPECT_EQ(CellAt(2, 2).glyph, 'x');
  EXPECT_EQ(CellAt(2, 2).textColour(), 15);
  EXPECT_EQ(CellAt(2, 2).background(), 1);
  EXPECT_EQ(CellAt(80, 24).glyph, 188);
}

// P is a command on the reading screen, so it must be used up here: no key is left waiting and
// lastKey is NoKey. The four colours all differ, so a mix-up between page and status line would be
// noticed.
TEST_F(HelpScreen, ClosingKeyHasNoOtherEffectAndThePageComesBack) {
  SetColours(14, 4, 15, 2);
  console::headless::AddKeys(10, "P");
  viewer::ShowHelp();

  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(TrimmedRow(25), KeySummary);
  EXPECT_EQ(CellAt(1, 25).textColour(), 15);
  EXPECT_EQ(CellAt(1, 25).background(), 2);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(TrimmedRow(row), "") << ScreenDump();
    // Column 80 held the frame's right side, so its background shows that the page is cleared to
    // the very edge.
    EXPECT_EQ(CellAt(80, row).background(), 4);
  }
  // The page window is active in the page colours, the cursor at its top left.
  int x1, y1, x2, y2;
  console::WindowBounds(x1, y1, x2, y2);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(y2, 24);
  console::WriteChar('x');
  EXPECT_EQ(CellAt(1, 1).textColour(), 14);
  EXPECT_EQ(CellAt(1, 1).background(), 4);
}

TEST_F(HelpScreen, KeysPressedBeforeItIsShownAreDiscarded) {
  // The length is given because the text holds a zero byte, where a plain C string would end.
  console::headless::AddKeys(0, std::string("ab\0H", 4));  // waiting before it is drawn
  console::headless::AddKeys(50, "c");
  viewer::ShowHelp();
  // Had one of the earlier keys closed the screen, the clock would still stand at 0.
  EXPECT_EQ(console::headless::NowMillis(), 50);  // it waited for c
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
}

// An extended key is two bytes, 0 and a scan code. Closing takes the 0 alone, so the 81 (the
// letter Q) is still there for the next ReadKey.
TEST_F(HelpScreen, ExtendedKeyClosesItAndLeavesItsScanCodeWaiting) {
  console::headless::AddKeys(10, std::string("\0Q", 2));  // Page Down
  viewer::ShowHelp();
  EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
  ASSERT_TRUE(console::KeyWaiting());
  EXPECT_EQ(console::ReadKey(), 81);
  EXPECT_FALSE(console::KeyWaiting());
}

TEST_F(HelpScreen, OpeningAndClosingPlayTheRisingSweepWhenSoundIsOn) {
  toolkit::soundOn = true;
  // The key comes at 1000 ms, late enough for the first sweep to be over before it.
  console::headless::AddKeys(1000, "x");
  viewer::ShowHelp();
  std::vector<int> expected = RisingSweepTones();
  std::vector<int> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(TonesHeard(), twice);
  // The second sweep follows the closing key.
  const auto& tones = console::headless::Tones();
  // Entry 60 is the 0 that ends the first sweep, and entry 61 is the 100 hertz that begins the
  // second.
  EXPECT_LT(tones[60].atMillis, 1000);
  EXPECT_GE(tones[61].atMillis, 1000);

  // With the sound off the clock stops at exactly 10, the moment of the key: neither sweep may
  // take any time.
  console::headless::Start();
  toolkit::soundOn = false;
  console::headless::AddKeys(10, "x");
  viewer::ShowHelp();
  EXPECT_TRUE(console::headless::Tones().empty());
  EXPECT_EQ(console::headless::NowMillis(), 10);
}

// Through the reading screen: F1, J and j open the help screen, and closing it
// redraws the page where it was, with the status line on row 25.
class HelpFromViewer : public HelpScreen {
 protected:
  testing_support::BookFolder folder;

  // Opens a chapter of 60 numbered lines as the menu would, with the keys to type.
  void StartChapter(const std::string& keys) {
    console::headless::Start();
    folder.Write("chapter.txt", testing_support::NumberedLines("line", 60));
    ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
    // A load that shows the first page clears this flag, so it is set again for each opening.
    viewer::showWhileLoading = true;
    toolkit::lastKey = 13;  // the Enter that chose the chapter
    // Keys typed at time 0 stay waiting through the load and reach the reading screen afterwards.
    console::headless::AddKeys(0, keys);
  }
  // chapterFile is program state that outlives the test, so it is closed here, also when
  // ViewChapter ended by an exception.
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }
};

TEST_F(HelpFromViewer, F1AndJOpenItAndThePageReturns) {
  for (std::string key : {std::string("\0;", 2), std::string("J"), std::string("j")}) {
    SCOPED_TRACE(static_cast<int>(key.back()));
    const std::string pageDown("\0Q", 2);
    StartChapter(pageDown + key);
    EXPECT_THROW(viewer::ViewChapter(), ScriptExhausted);  // stops while help is shown
    EXPECT_EQ(ReadableRow(2), GoldenRows()[1]);

    StartChapter(pageDown + key);
    // This key must come later than the one that opens help, because ShowHelp discards whatever is
    // waiting when it starts. The Esc at 20 then goes to the reading screen and ends ViewChapter.
    console::headless::AddKeys(10, "x");  // closes the help screen
    console::headless::AddKeys(20, "\x1b");
    viewer::ViewChapter();
    EXPECT_EQ(TrimmedRow(1), "line 24") << ScreenDump();
    EXPECT_EQ(TrimmedRow(24), "line 47");
    EXPECT_EQ(TrimmedRow(25), KeySummary);
    EXPECT_EQ(CellAt(1, 1).background(), 1);
    // A cell has eight background colours, so the status line's start value 11 shows as 3.
    EXPECT_EQ(CellAt(1, 25).background(), 11 % 8);
  }
}

}  // namespace
