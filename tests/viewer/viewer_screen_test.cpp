// The reading screen driven by scripted keys: the page drawn from the window, the
// movement keys and their bounds, the moves of the window across its edges, the colour
// keys, T, Q and Esc, the WordStar pairs and the keys typed while the window moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

// What the program looked like when it waited for a key.
struct Moment {
  // Captured before the waiting key is taken, so the effect of a command shows in the Moment after
  // it. With one key read per command, moments[k] is the state before key k, and moments.back() is
  // the state before the closing Esc, once the last real command has acted.
  int current;
  long long bottomLine;  // the file line in slot current
  bool moreBefore, moreAfter;
  int lastLine;
  console::Byte lastKey;
  // Empty when the screen was in order. It is worked out at the key read because the screen and
  // the window have moved on by the time a test looks at its results.
  std::string problems;  // ReadingProblems
  console::ScreenCell pageCell, statusCell;  // at column 80 of row 1, column 10 of row 25
};

class ReadingScreen : public ::testing::Test {
 protected:
  // This runs once per test, so tests that loop over cases call Restart themselves to give the
  // next case fresh state and an empty moments list.
  void SetUp() override { Restart(); }
  void TearDown() override {
    // Closed here, while the folder still exists: folder is a member and is destroyed only after
    // TearDown.
    console::CloseTextFile(toolkit::chapterFile);
    // The watcher's callback writes to moments, which is declared after watch and so would be
    // destroyed before it. Dropping the watcher here keeps the callback from outliving the list.
    watch.reset();
  }

  // Fresh program state, with a watcher that notes a Moment at every key read.
  void Restart() {
    watch.reset();
    StartProgram();
    watch = std::make_unique<WatchingBackend>();
    moments.clear();
    watch->beforeKey = [this] {
      moments.push_back({viewer::current, FileLineOfSlot(viewer::current), viewer::moreBefore, viewer::moreAfter,
                         viewer::lastLine, toolkit::lastKey, ReadingProblems(chapterLines),
                         console::CellAt(80, 1), console::CellAt(10, 25)});
    };
  }

  // Opens a numbered chapter and reads it with the commands, then Esc.
  void Read(long long lines, std::vector<std::string> commands) {
    // Set before any key is read, because the callback passes it to ReadingProblems at each read.
    chapterLines = lines;
    OpenNumberedChapter(folder, lines);
    // The Esc is a command of its own, so a Read of n single-key commands that runs to its end
    // leaves n + 1 moments. The vector is taken by value, so the caller's list is not changed.
    commands.emplace_back(Esc);
    ScriptCommands(commands);
    viewer::ViewChapter();
  }

  // Every key read found the reading screen in order.
  void ExpectEveryMomentInOrder() {
    // The index in the message is the position of the key in reading order, counted from 0, which
    // points to the command that ran just before the fault.
    for (size_t k = 0; k < moments.size(); ++k) EXPECT_EQ(moments[k].problems, "") << "before key " << k;
  }

  testing_support::BookFolder folder;
  std::unique_ptr<WatchingBackend> watch;
  std::vector<Moment> moments;
  long long chapterLines = 0;
};

// Whether the script still holds a key the reading screen did not read.
bool KeysLeftUnread() {
  // The probe takes the key it finds, so ask only once per case, and after the moments have been
  // checked. An exhausted script shows itself by the exception from ReadKey.
  try {
    console::ReadKey();
    return true;
  } catch (const console::headless::ScriptExhausted&) {
    return false;
  }
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// From the first page of a long chapter to slot 376, which moves the window on.
std::vector<std::string> ToSlot376() { return Then(Repeat(PageDown, 15), Repeat(Down, 7)); }

TEST_F(ReadingScreen, AShortChapterStaysOnItsOnePage) {
  Read(10, {std::string(Up), std::string(PageUp), std::string(Down), std::string(PageDown), std::string(End),
            std::string(Home), "x", "G", "o"});
  ExpectEveryMomentInOrder();
  ASSERT_EQ(moments.size(), 10u);
  for (const Moment& m : moments) EXPECT_EQ(m.current, 10);
  EXPECT_EQ(TrimmedRow(10), LineText(10));
  EXPECT_EQ(TrimmedRow(11), "");
  EXPECT_EQ(StatusRow(), StatusText);
}

// With no lines, current stays at 0, below the first slot, and the movement keys must leave it
// there.
TEST_F(ReadingScreen, AnEmptyChapterShowsABlankPage) {
  Read(0, {std::string(Down), std::string(PageDown), std::string(End), std::string(Up), std::string(PageUp),
           std::string(Home)});
  ExpectEveryMomentInOrder();
  for (const Moment& m : moments) EXPECT_EQ(m.current, 0);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), "");
  EXPECT_EQ(console::CellAt(1, 1).background(), toolkit::textBack) << "the page was cleared in its colours";
}

TEST_F(ReadingScreen, PageUpStopsAtTheTopOfTheWindow) {
  struct Case {
    int downs;    // from the first page, so current is 24 + downs
    int current;  // after Page Up
  };
  // Page Up goes back 23 lines, keeping one line of the old page in view, and stops at slot 24,
  // the lowest slot that fills a page. From 30 it would reach 7 and is held at 24; from 47 it
  // lands on 24 exactly; from 48 it reaches 25.
  for (Case c : {Case{6, 24}, Case{23, 24}, Case{24, 25}, Case{100, 101}}) {
    SCOPED_TRACE("Page Up from " + std::to_string(24 + c.downs));
    Restart();
    Read(1000, Then(Repeat(Down, c.downs), {std::string(PageUp)}));
    ExpectEveryMomentInOrder();
    EXPECT_EQ(moments[moments.size() - 2].current, 24 + c.downs);
    EXPECT_EQ(moments.back().current, c.current);
  }
}

TEST_F(ReadingScreen, PageDownAndDownStopAtTheLastLine) {
  // A 400-line chapter: slot 376 moves the window on and meets the end, lastLine 100.
  Read(400, Then(ToSlot376(), Then(Repeat(Down, 14), {std::string(PageDown), std::string(PageDown),
                                                      std::string(Down)})));
  ExpectEveryMomentInOrder();
  // The last four moments come before Page Down, Page Down, Down and Esc. This is the first of
  // them: 76 after the window moved, plus 14 Downs, gives 90. Page Down would then reach 113 and
  // is held at 100, where the next two keys leave it.
  const Moment& at90 = moments[moments.size() - 4];
  EXPECT_EQ(at90.current, 90);
  EXPECT_EQ(at90.lastLine, 100);
  EXPECT_TRUE(at90.moreBefore);
  for (size_t k = moments.size() - 3; k < moments.size(); ++k) EXPECT_EQ(moments[k].current, 100);
  EXPECT_EQ(TrimmedRow(24), LineText(400));
  EXPECT_EQ(TrimmedRow(1), LineText(377));
}

TEST_F(ReadingScreen, DownAt375DrawsSlot376AndThenMovesTheWindowOn) {
  Read(1000, Then(Repeat(PageDown, 15), Repeat(Down, 7)));
  ExpectEveryMomentInOrder();
  const Moment& before = moments[moments.size() - 2];
  const Moment& after = moments.back();
  EXPECT_EQ(before.current, 375);
  EXPECT_TRUE(before.moreAfter);
  EXPECT_FALSE(before.moreBefore);
  EXPECT_EQ(after.current, 76);
  EXPECT_EQ(after.bottomLine, 376);
  EXPECT_TRUE(after.moreBefore);
  EXPECT_TRUE(after.moreAfter);
  EXPECT_EQ(TrimmedRow(1), LineText(353));
}

TEST_F(ReadingScreen, UpOrPageUpAt25WithLinesBeforeMovesTheWindowBack) {
  for (std::string_view key : {Up, PageUp}) {
    SCOPED_TRACE(key == Up ? "Up" : "Page Up");
    Restart();
    Read(1000, Then(ToSlot376(), Then(Repeat(Up, 51), {std::string(key)})));
    ExpectEveryMomentInOrder();
    const Moment& before = moments[moments.size() - 2];
    const Moment& after = moments.back();
    EXPECT_EQ(before.current, 25);
    EXPECT_EQ(before.bottomLine, 325);
    EXPECT_TRUE(before.moreBefore);
    EXPECT_EQ(after.current, 324);
    EXPECT_EQ(after.bottomLine, 324) << "one line back only";
    EXPECT_FALSE(after.moreBefore);
    EXPECT_EQ(TrimmedRow(1), LineText(301));
  }
}

TEST_F(ReadingScreen, RowTwentyFiveBlinksWhileTheWindowMoves) {
  Read(1000, Then(ToSlot376(), Repeat(Up, 52)));  // on, then back
  ExpectEveryMomentInOrder();
  EXPECT_FALSE(viewer::moreBefore);
  // The moves poll the keyboard for keys to throw away; row 25 then shows the message.
  ASSERT_EQ(watch->statusRowAtPoll.size(), 2u);
  // One row was noted for each move, the first on and the second back. The key summary must have
  // returned by the end.
  for (const std::string& row : watch->statusRowAtPoll) EXPECT_EQ(row, std::string("*") + LoadingText);
  EXPECT_EQ(StatusRow(), StatusText);
}

TEST_F(ReadingScreen, EndReadsForwardToTheLastPageAndHomeGoesBack) {
  Read(5000, {std::string(End), std::string(Home), "o", "g"});
  ExpectEveryMomentInOrder();
  // The moments come before End, Home, o, g and Esc, so moments[1] shows the result of End,
  // moments[2] that of Home, and the last two those of the letter keys.
  ASSERT_EQ(moments.size(), 5u);
  EXPECT_EQ(moments[1].bottomLine, 5000);
  EXPECT_EQ(moments[1].current, moments[1].lastLine);
  EXPECT_FALSE(moments[1].moreAfter);
  EXPECT_EQ(moments[2].bottomLine, 24);
  EXPECT_FALSE(moments[2].moreBefore);
  EXPECT_EQ(moments[3].bottomLine, 5000);
  EXPECT_EQ(moments[4].bottomLine, 24);
}

// Bytes typed during End are drained, but the last one stays behind as the last key and is not
// upper-cased. A capital J therefore still matches the Help command afterwards, while a small j
// does nothing.
TEST_F(ReadingScreen, AnUpperCaseJTypedDuringEndOpensHelpOnceEndIsDone) {
  for (bool upperCase : {true, false}) {
    SCOPED_TRACE(upperCase ? "J" : "j");
    Restart();
    Read(5000, {std::string(End) + (upperCase ? "J" : "j"), "x"});
    // The moments come before End, x and Esc in both cases; the drained letter adds none. With J,
    // the x is read by Help instead of the reading screen.
    ASSERT_EQ(moments.size(), 3u);
    // Help, when it opened, waits for the x with its own screen up.
    EXPECT_EQ(moments[1].problems.empty(), !upperCase) << moments[1].problems;
    EXPECT_EQ(moments[1].bottomLine, 5000);
    EXPECT_EQ(moments[2].problems, "");
    EXPECT_EQ(moments[2].bottomLine, 5000);
  }
}

TEST_F(ReadingScreen, ColourKeysChangeOneColourAndWrapAround) {
  struct Case {
    const char* name;
    std::string_view key;
    int textFore, textBack, statusFore, statusBack;  // before
    int wantTextFore, wantTextBack, wantStatusFore, wantStatusBack;
  };
  // The four numbers before and the four wanted after both run text fore, text back, status fore,
  // status back. Each row changes exactly one of them by a single step, with 0 and 15 joined at
  // the ends, so a key that also touched a neighbouring colour would fail.
  const Case cases[] = {
      {"F3 from 0 wraps to 15", F3, 15, 0, 0, 11, 15, 15, 0, 11},
      {"Left from 0 wraps to 15", Left, 15, 0, 0, 11, 15, 15, 0, 11},
      {"F3 lowers the page background", F3, 15, 3, 0, 11, 15, 2, 0, 11},
      {"F4 from 15 wraps to 0", F4, 15, 15, 0, 11, 15, 0, 0, 11},
      {"Right raises the page background", Right, 15, 1, 0, 11, 15, 2, 0, 11},
      {"F5 from 0 wraps to 15", F5, 0, 1, 0, 11, 15, 1, 0, 11},
      {"F6 from 15 wraps to 0", F6, 15, 1, 0, 11, 0, 1, 0, 11},
      {"F7 from 0 wraps to 15", F7, 15, 1, 0, 0, 15, 1, 0, 15},
      {"F8 from 15 wraps to 0", F8, 15, 1, 0, 15, 15, 1, 0, 0},
      {"F9 from 0 wraps to 15", F9, 15, 1, 0, 11, 15, 1, 15, 11},
      {"F10 from 15 wraps to 0", F10, 15, 1, 15, 11, 15, 1, 0, 11},
      {"F10 raises the status text colour", F10, 15, 1, 3, 11, 15, 1, 4, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    toolkit::textFore = static_cast<int16_t>(c.textFore);
    toolkit::textBack = static_cast<int16_t>(c.textBack);
    toolkit::statusFore = static_cast<int16_t>(c.statusFore);
    toolkit::statusBack = static_cast<int16_t>(c.statusBack);
    // From slot 25, where no window check redraws row 25.
    Read(100, {std::string(Down), std::string(c.key)});
    ExpectEveryMomentInOrder();
    EXPECT_EQ(toolkit::textFore, c.wantTextFore);
    EXPECT_EQ(toolkit::textBack, c.wantTextBack);
    EXPECT_EQ(toolkit::statusFore, c.wantStatusFore);
    EXPECT_EQ(toolkit::statusBack, c.wantStatusBack);
    const Moment& after = moments.back();
    EXPECT_EQ(after.current, 25) << "a colour key does not move the page";
    // The page is drawn in its colours; a background shows as its value mod 8.
    EXPECT_EQ(after.pageCell.textColour(), c.wantTextFore);
    // The kept value runs to 15 but the cell shows only 0 to 7: a wanted background of 15 appears
    // as 7.
    EXPECT_EQ(after.pageCell.background(), c.wantTextBack % 8);
    EXPECT_EQ(after.statusCell.textColour(), c.wantStatusFore);
    EXPECT_EQ(after.statusCell.background(), c.wantStatusBack % 8);
  }
}

// Whether any tone starts within the half second after a key arrived.
bool ClickedAt(long long atMillis) {
  // Commands arrive a second apart, so a half-second span cannot take in the click of the next
  // key. Events with zero hertz are not counted as sound.
  for (const console::headless::ToneEvent& tone : console::headless::Tones())
    if (tone.hertz > 0 && tone.atMillis >= atMillis && tone.atMillis < atMillis + 500) return true;
  return false;
}

TEST_F(ReadingScreen, TSwitchesTheClicksOffAndOn) {
  Read(100, {"x", "T", "x", "t", "x"});
  // Command k arrives at second k + 1.
  std::vector<bool> clicked;
  for (long long k = 0; k < 5; ++k) clicked.push_back(ClickedAt(1000 * (k + 1)));
  // The click comes before the key acts: T still clicks while switching the sound off, and t is
  // silent while switching it back on.
  EXPECT_EQ(clicked, (std::vector<bool>{true, true, false, false, true}));
  EXPECT_TRUE(toolkit::soundOn);
}

TEST_F(ReadingScreen, QLeavesAtOnceAndEscAfterTheRedraw) {
  for (std::string leave : {"q", "Q", "\x1b"}) {
    SCOPED_TRACE("leaving with " + leave);
    Restart();
    // Mark the page just before the leaving key is read.
    watch->beforeKey = [this] {
      moments.push_back({});
      if (moments.size() == 4) console::screen.cells[0][0].glyph = '#';
    };
    chapterLines = 100;
    OpenNumberedChapter(folder, 100);
    ScriptCommands({std::string(Down), std::string(Down), std::string(Down), leave, "never read"});
    viewer::ViewChapter();
    EXPECT_TRUE(KeysLeftUnread());
    if (leave == "\x1b") {
      EXPECT_EQ(TrimmedRow(1), LineText(4)) << "Esc redraws the page";
    } else {
      EXPECT_EQ(TrimmedRow(1), "#ine 4") << "Q leaves without a redraw";
    }
  }
}

// Four Page Downs from 24 give 24 + 4 * 23 = 116, far from the window's edges, so a single step is
// easy to tell apart: 115 or 117 for a line, 93 or 139 for a page, 24 for Home and 1000 for End.
TEST_F(ReadingScreen, ControlKeysAndPairsActAsTheirKeys) {
  struct Case {
    const char* name;
    std::string keys;
    long long bottomLine;  // afterwards; from line 116
    bool leaves;
  };
  // Some literals are split, as in "\x11" "C", because C is a hexadecimal digit and would
  // otherwise be read as part of the escape. Keep the split when adding a pair whose second key is
  // one of A to F in either case.
  const Case cases[] = {
      {"Ctrl-E is Up", "\x05", 115, false},
      {"Ctrl-X is Down", "\x18", 117, false},
      {"Ctrl-R is Page Up", "\x12", 93, false},
      {"H is Up", "h", 115, false},
      {"I is Page Up", "I", 93, false},
      {"G is Home", "g", 24, false},
      {"O is End", "O", 1000, false},
      {"Ctrl-Q R is Home", "\x11r", 24, false},
      {"Ctrl-Q Ctrl-R is Home", "\x11\x12", 24, false},
      {"Ctrl-Q C is End", "\x11" "C", 1000, false},
      {"Ctrl-Q Ctrl-C is End", "\x11\x03", 1000, false},
      {"Ctrl-Q then Q is Page Down", "\x11q", 139, false},
      {"Ctrl-Q then P is Down", "\x11p", 117, false},
      {"Ctrl-Q then H is Up", "\x11h", 115, false},
      {"Ctrl-Q then an arrow is the arrow", "\x11" + std::string(Up), 115, false},
      {"Ctrl-Q then Ctrl-E does nothing", "\x11\x05", 116, false},
      {"Ctrl-K X leaves", "\x0bX", 116, true},
      {"Ctrl-K x leaves", "\x0bx", 116, true},
      {"Ctrl-K Ctrl-X leaves", "\x0b\x18", 116, true},
      {"Ctrl-K Esc leaves", "\x0b\x1b", 116, true},
      {"Ctrl-K then P is Down", "\x0bP", 117, false},
      {"Ctrl-K then Q is Page Down", "\x0bQ", 139, false},
      {"Ctrl-K then S does nothing", "\x0bS", 116, false},
      {"Ctrl-K then I is Page Up", "\x0bi", 93, false},
      {"Ctrl-K then O is End", "\x0bo", 1000, false},
      {"Ctrl-K then Page Down is Page Down", "\x0b" + std::string(PageDown), 139, false},
      {"Ctrl-K then Ctrl-Q C is End", "\x0b\x11" "c", 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Read(1000, Then(Repeat(PageDown, 4), {c.keys}));
    ExpectEveryMomentInOrder();
    EXPECT_EQ(FileLineOfSlot(viewer::current), c.bottomLine);
    // Leaving on the pair means the Esc that Read adds is never reached; in the other cases that
    // Esc is what ends the chapter.
    EXPECT_EQ(KeysLeftUnread(), c.leaves) << "the closing Esc is left unread when the pair leaves";
  }
}

TEST_F(ReadingScreen, TAfterCtrlKDoesNotSwitchTheSound) {
  Read(100, {"\x0bt"});
  EXPECT_TRUE(toolkit::soundOn);
}

TEST_F(ReadingScreen, KeysTypedDuringAMoveAreThrownAwayLeavingTheLastByte) {
  chapterLines = 1000;
  OpenNumberedChapter(folder, 1000);
  // Stops at slot 375, so the Down that opens the next command is the one that moves the window.
  std::vector<std::string> commands = Then(Repeat(PageDown, 15), Repeat(Down, 6));
  commands.push_back(std::string(Down) + "xq" + std::string(Down) + "p");  // typed while the window moves
  commands.emplace_back(Esc);
  ScriptCommands(commands);
  viewer::ViewChapter();
  ExpectEveryMomentInOrder();
  const Moment& afterMove = moments[moments.size() - 1];
  EXPECT_EQ(afterMove.current, 76);
  EXPECT_EQ(afterMove.bottomLine, 376) << "none of the keys typed during the move acted";
  EXPECT_EQ(afterMove.lastKey, 'p') << "the last byte read, not upper-cased";
}

TEST_F(ReadingScreen, EscTypedDuringAMoveEndsTheChapterAfterTheTurn) {
  chapterLines = 1000;
  OpenNumberedChapter(folder, 1000);
  std::vector<std::string> commands = Then(Repeat(PageDown, 15), Repeat(Down, 6));
  commands.push_back(std::string(Down) + "\x1b");
  commands.emplace_back("never read");
  ScriptCommands(commands);
  viewer::ViewChapter();
  EXPECT_EQ(viewer::current, 76);
  EXPECT_TRUE(viewer::moreBefore);
  EXPECT_TRUE(KeysLeftUnread());
  EXPECT_EQ(TrimmedRow(24), LineText(376));
}

TEST_F(ReadingScreen, KeysTypedDuringHomeAreReadAsCommands) {
  Read(1000, Then(Repeat(PageDown, 20), {std::string(Home) + std::string(Down) + std::string(Down)}));
  ExpectEveryMomentInOrder();
  EXPECT_EQ(FileLineOfSlot(viewer::current), 26) << "both Downs were read as commands";
}

TEST_F(ReadingScreen, AnEightyCharacterLineTakesTwoRows) {
  std::string bytes;
  for (int n = 1; n <= 30; ++n) bytes += (n == 3 ? std::string(80, 'x') : LineText(n)) + "\r\n";
  OpenChapter(folder, bytes);
  ScriptCommands({std::string(Down), std::string(Esc)});
  viewer::ViewChapter();
  // The page ends at line 25; line 3 fills row 1, the line end leaves row 2 empty, and
  // line 2 has scrolled out of view.
  EXPECT_EQ(TrimmedRow(1), std::string(80, 'x')) << ScreenDump();
  EXPECT_EQ(TrimmedRow(2), "");
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), LineText(row + 1)) << ScreenDump();
}

}  // namespace
