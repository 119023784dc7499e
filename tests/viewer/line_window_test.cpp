// The line window on its own: filling it from the chapter's start, moving it 300 lines
// on and back, the window invariants after each operation, and what happens to keys
// typed meanwhile.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/status_line.h"

namespace {

using namespace viewer_testing;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;
using viewer::EndUnknown;

class LineWindow : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  // Runs after any local WatchingBackend is gone, because a test's own variables are destroyed
  // before TearDown.
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // Loads a numbered chapter and makes the given number of forward moves, each from
  // the lowest slot that makes the key loop move the window (376).
  void LoadAndMoveForward(long long chapterLines, int moves) {
    OpenNumberedChapter(folder, chapterLines);
    viewer::LoadChapterStart();
    for (int move = 0; move < moves; ++move) {
      viewer::current = 376;
      viewer::PageForward();
      // A failed assertion leaves only this helper, not the test that called it, so the test's own
      // checks still run afterwards.
      ASSERT_EQ(WindowProblems(chapterLines), "") << "after forward move " << move + 1;
    }
  }

  testing_support::BookFolder folder;
};

// The window's whole position, compared member by member, to prove that a refused move changed
// nothing.
struct Snapshot {
  int current, lastLine, backShift;
  long long fileLineMark;
  bool moreBefore, moreAfter;
  bool operator==(const Snapshot&) const = default;
};

// The values are matched to the fields by position, so both lists must keep the same order; two
// swapped ints would still compile.
Snapshot Take() {
  return {viewer::current,      viewer::lastLine,   viewer::backShift,
          viewer::fileLineMark, viewer::moreBefore, viewer::moreAfter};
}

struct LoadCase {
  long long chapterLines;
  int lastLine;
  long long fileLineMark;
  bool moreAfter;
  bool firstPageShown;
};

// The cases sit on two boundaries. With 24 lines the first page is drawn and with 23 it is not;
// with 399 lines the end is met, while 400 fill the window before the end is looked for. So a
// chapter of exactly 400 lines reports more to come although none follow.
TEST_F(LineWindow, LoadChapterStartFillsTheWindowFromTheFirstLine) {
  const LoadCase cases[] = {
      {0, 0, 0, false, false},     {10, 10, 10, false, false},        {23, 23, 23, false, false},
      {24, 24, 24, false, true},   {399, 399, 399, false, true},      {400, EndUnknown, 400, true, true},
      {401, EndUnknown, 400, true, true}, {700, EndUnknown, 400, true, true},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE("chapter of " + std::to_string(c.chapterLines) + " lines");
    StartProgram();
    OpenNumberedChapter(folder, c.chapterLines);
    viewer::LoadChapterStart();

    // After a load, current is the last slot filled: 399 for 399 lines, 400 for 401.
    EXPECT_EQ(viewer::current, c.chapterLines < 400 ? c.chapterLines : 400);
    EXPECT_EQ(viewer::lastLine, c.lastLine);
    EXPECT_EQ(viewer::fileLineMark, c.fileLineMark);
    EXPECT_FALSE(viewer::moreBefore);
    EXPECT_EQ(viewer::moreAfter, c.moreAfter);
    EXPECT_EQ(WindowProblems(c.chapterLines), "");
    // Drawing the first page clears the flag; a chapter too short for that leaves it set.
    EXPECT_EQ(viewer::showWhileLoading, !c.firstPageShown);
    EXPECT_EQ(StatusRow(), StatusText);
    // The rising sweep belongs to the first page.
    EXPECT_EQ(console::headless::Tones().empty(), !c.firstPageShown);
    if (c.firstPageShown) {
      for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), LineText(row)) << ScreenDump();
      EXPECT_EQ(console::CellAt(80, 24).textColour(), toolkit::textFore);
      EXPECT_EQ(console::CellAt(80, 24).background(), toolkit::textBack);
    } else {
      for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), "") << ScreenDump();
      EXPECT_EQ(console::CellAt(1, 1).background(), 0) << "the page was never cleared";
    }
  }
}

TEST_F(LineWindow, RowTwentyFiveBlinksWhileTheWindowLoads) {
  // Wraps the backend that SetUp installed, so it has to be created after StartProgram and before
  // the load it watches.
  WatchingBackend watch;
  OpenNumberedChapter(folder, 400);
  viewer::LoadChapterStart();
  // The rising sweep of the first page waits, so the screen is shown meanwhile.
  ASSERT_FALSE(watch.statusRowAtPresent.empty());
  for (const std::string& row : watch.statusRowAtPresent) EXPECT_EQ(row, std::string("*") + LoadingText);
  EXPECT_EQ(StatusRow(), StatusText);
}

// The 20 characters past column 80 are dropped rather than carried into slot 2, a line of exactly
// 80 is kept whole, and the last line counts although no line end follows it.
TEST_F(LineWindow, ALongLineKeepsItsFirst80Characters) {
  OpenChapter(folder, std::string(100, 'a') + "\r\nnext\r\n" + std::string(80, 'b') + "\r\nlast");
  viewer::LoadChapterStart();
  ASSERT_EQ(viewer::lastLine, 4);
  EXPECT_EQ(viewer::lines[1].view(), std::string(80, 'a'));
  EXPECT_EQ(viewer::lines[2].view(), "next");
  EXPECT_EQ(viewer::lines[3].view(), std::string(80, 'b'));
  EXPECT_EQ(viewer::lines[4].view(), "last");
}

TEST_F(LineWindow, AnEightyCharacterLineTakesTwoRowsOfTheFirstPage) {
  std::string bytes;
  for (int n = 1; n <= 30; ++n) bytes += (n == 3 ? std::string(80, 'x') : LineText(n)) + "\r\n";
  OpenChapter(folder, bytes);
  viewer::LoadChapterStart();
  // Line 3 fills its row, its line end leaves the next row empty, and line 1 scrolls
  // out of view.
  EXPECT_EQ(TrimmedRow(1), LineText(2)) << ScreenDump();
  EXPECT_EQ(TrimmedRow(2), std::string(80, 'x'));
  EXPECT_EQ(TrimmedRow(3), "");
  for (int row = 4; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), LineText(row)) << ScreenDump();
}

// Serves moves both ways: the last three fields are the state expected after the final move.
// fileLineMark is the file line that slot 400 stands for, even when the chapter ends before it.
struct MoveCase {
  long long chapterLines;
  int forwardMoves;
  int lastLine;
  long long fileLineMark;
  long long lineInSlot1;
};

TEST_F(LineWindow, PageForwardKeepsTheLast100LinesAndReadsOn) {
  const MoveCase cases[] = {
      {400, 1, 100, 700, 301},          // the end is met at once
      {401, 1, 101, 700, 301},          // one line is read
      {700, 1, EndUnknown, 700, 301},   // all 300 read; the end is not probed
      {700, 2, 100, 1000, 601},         // then met at once
      {1000, 2, EndUnknown, 1000, 601},
      {1234, 3, 334, 1300, 901},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapterLines) + " lines, " + std::to_string(c.forwardMoves) + " moves");
    StartProgram();
    LoadAndMoveForward(c.chapterLines, c.forwardMoves);
    // 376 - 300: current follows its line to the new slot.
    EXPECT_EQ(viewer::current, 76);
    EXPECT_TRUE(viewer::moreBefore);
    EXPECT_EQ(viewer::moreAfter, c.lastLine == EndUnknown);
    EXPECT_EQ(viewer::lastLine, c.lastLine);
    EXPECT_EQ(viewer::fileLineMark, c.fileLineMark);
    EXPECT_EQ(viewer::lines[1].view(), LineText(c.lineInSlot1));
  }
}

TEST_F(LineWindow, PageBackRereadsTheWindow300LinesEarlier) {
  const MoveCase cases[] = {
      // forwardMoves before the move back; the results after it
      {1000, 1, EndUnknown, 400, 1},    // from the window at line 301 to the start
      {1000, 2, EndUnknown, 700, 301},  // from the window at line 601: 300 lines skipped
      {400, 1, EndUnknown, 400, 1},     // from a window holding the chapter's end
      {1234, 3, EndUnknown, 1000, 601},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapterLines) + " lines, back after " + std::to_string(c.forwardMoves));
    StartProgram();
    LoadAndMoveForward(c.chapterLines, c.forwardMoves);
    viewer::current = 24;
    viewer::PageBack();
    EXPECT_EQ(WindowProblems(c.chapterLines), "");
    EXPECT_EQ(viewer::backShift, 300);
    EXPECT_EQ(viewer::current, 324);
    EXPECT_EQ(viewer::moreBefore, c.lineInSlot1 > 1);
    EXPECT_TRUE(viewer::moreAfter);
    EXPECT_EQ(viewer::lastLine, EndUnknown);
    EXPECT_EQ(viewer::fileLineMark, c.fileLineMark);
    EXPECT_EQ(viewer::lines[1].view(), LineText(c.lineInSlot1));
    EXPECT_EQ(viewer::lines[400].view(), LineText(c.lineInSlot1 + 399));
  }
}

TEST_F(LineWindow, MovesDoNothingWhereTheWindowCannotMove) {
  struct Case {
    const char* name;
    long long chapterLines;
    int forwardMoves;
    bool tryForward;
  };
  const Case cases[] = {
      {"forward with the whole chapter held", 399, 0, true},
      {"back with the whole chapter held", 10, 0, false},
      {"back at the chapter's start", 1000, 0, false},
      {"forward with the chapter's end held", 400, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartProgram();
    LoadAndMoveForward(c.chapterLines, c.forwardMoves);
    // These slots are nearer the window's ends than the 376 and 24 that other tests move from, so
    // it is the held end or start that is tested, not the position.
    viewer::current = c.tryForward ? 390 : 10;
    Snapshot before = Take();
    // A real move discards waiting keys and changes lastKey, so a key still waiting and lastKey
    // still 13 show that the call returned before that step.
    console::headless::AddKeys("x");
    c.tryForward ? viewer::PageForward() : viewer::PageBack();
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(console::KeyWaiting()) << "no keys are discarded";
    EXPECT_EQ(toolkit::lastKey, 13);
  }
}

TEST_F(LineWindow, KeysTypedDuringAMoveAreDiscardedLeavingTheLastByte) {
  LoadAndMoveForward(700, 0);
  viewer::current = 376;
  // The sv literal keeps the NUL, so four bytes are queued; the last, 'P', is the 80 expected in
  // lastKey.
  console::headless::AddKeys("ab\0P"sv);  // two letters and the Down arrow
  viewer::PageForward();
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(toolkit::lastKey, 80) << "the scan code of the extended key, read whole";

  viewer::current = 24;
  // Esc is discarded like the others: it ends up in lastKey as 27 but is not left waiting to be
  // read.
  console::headless::AddKeys("q\x1b");
  viewer::PageBack();
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(toolkit::lastKey, 27);

  // A forward move that meets the end discards too.
  LoadAndMoveForward(700, 1);
  viewer::current = 376;
  console::headless::AddKeys("z");
  viewer::PageForward();
  ASSERT_FALSE(viewer::moreAfter);
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(toolkit::lastKey, 'z');
}

TEST_F(LineWindow, OnlyAForwardMoveThatMeetsTheEndRestoresTheStatusLine) {
  LoadAndMoveForward(700, 0);
  for (bool meetsEnd : {false, true}) {
    // Put up again before each move, so that the row afterwards shows what that move did to it.
    viewer::ShowLoadingMessage();
    viewer::current = 376;
    viewer::PageForward();
    ASSERT_EQ(viewer::moreAfter, !meetsEnd);
    EXPECT_EQ(StatusRow(), meetsEnd ? std::string(StatusText) : std::string("*") + LoadingText);
  }
  viewer::ShowLoadingMessage();
  viewer::current = 24;
  viewer::PageBack();
  EXPECT_EQ(StatusRow(), std::string("*") + LoadingText) << "PageBack leaves row 25 to its caller";
}

// Unlike a move, a load takes nothing from the keyboard: all four bytes come out in the order
// typed, the extended key still as 0 and 72, and lastKey keeps the Enter.
TEST_F(LineWindow, KeysTypedDuringALoadStayWaiting) {
  OpenNumberedChapter(folder, 1000);
  console::headless::AddKeys("xy");
  console::headless::AddKeys(100, "\0H"sv);  // typed during the rising sweep
  viewer::LoadChapterStart();
  EXPECT_EQ(toolkit::lastKey, 13);
  EXPECT_EQ(console::ReadKey(), 'x');
  EXPECT_EQ(console::ReadKey(), 'y');
  EXPECT_EQ(console::ReadKey(), 0);
  EXPECT_EQ(console::ReadKey(), 72);
}

TEST_F(LineWindow, AReloadAfterTheFirstPageLeavesThePageAlone) {
  OpenNumberedChapter(folder, 1000);
  viewer::LoadChapterStart();
  viewer::current = 376;
  viewer::PageForward();
  console::MoveCursor(1, 5);
  console::WriteText("marker");
  // Forgets the sweep of the first load, so a tone found later could come only from the reload.
  console::headless::ClearTones();

  viewer::LoadChapterStart();
  EXPECT_EQ(WindowProblems(1000), "");
  EXPECT_EQ(TrimmedRow(5), "marker") << "the page is not redrawn";
  // Row 6 still shows the first page, since PageForward changes the window without drawing it.
  EXPECT_EQ(TrimmedRow(6), LineText(6));
  EXPECT_TRUE(console::headless::Tones().empty());
  EXPECT_EQ(StatusRow(), StatusText);
}

TEST_F(LineWindow, AChapterThatCannotBeReopenedEndsTheProgram) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "PageBack" : "LoadChapterStart");
    StartProgram();
    // One move forward gives PageBack somewhere to go; at the chapter's start it would return
    // without opening the file.
    LoadAndMoveForward(1000, 1);
    std::filesystem::remove(folder.path() + "/chapter.txt");
    viewer::current = 24;
    // The headless console reports the program's end as an exception, so the exit status can be
    // checked here; it is the error code of the failed open.
    try {
      back ? viewer::PageBack() : viewer::LoadChapterStart();
      ADD_FAILURE() << "the program goes on";
    } catch (const console::headless::ProgramEnded& ended) {
      EXPECT_EQ(ended.status, ENOENT);
    }
    if (!back) {
      EXPECT_EQ(StatusRow(), std::string("*") + LoadingText) << "the loading message comes first";
    }
  }
}

// 40000 is beyond the 32767 that a signed 16-bit number can hold, so file line numbers have to be
// kept in something wider.
TEST_F(LineWindow, AChapterLongerThan32500LinesIsReadToItsEndAndBack) {
  const long long chapterLines = 40000;
  LoadAndMoveForward(chapterLines, 0);
  int forwardMoves = 0;
  while (viewer::moreAfter) {
    viewer::current = 376;
    viewer::PageForward();
    ++forwardMoves;
    ASSERT_EQ(WindowProblems(chapterLines), "") << "forward move " << forwardMoves;
  }
  EXPECT_EQ(forwardMoves, 133);
  EXPECT_EQ(viewer::fileLineMark, 40300);
  EXPECT_EQ(viewer::lines[viewer::lastLine].view(), LineText(chapterLines));

  int backMoves = 0;
  while (viewer::moreBefore) {
    viewer::current = 24;
    viewer::PageBack();
    ++backMoves;
    ASSERT_EQ(WindowProblems(chapterLines), "") << "back move " << backMoves;
  }
  EXPECT_EQ(backMoves, forwardMoves);
  EXPECT_EQ(viewer::lines[1].view(), LineText(1));
  EXPECT_EQ(viewer::fileLineMark, 400);
}

// A move back reads on from the nearest window start noted before it, at any depth: the
// blocks read (each looks at the clock) are no more than those of a move back near the
// chapter's start. Once the chapter has changed, nothing noted is trusted.
TEST_F(LineWindow, AMoveBackDeepInAChapterReadsNoMoreThanOneNearItsStart) {
  const long long chapterLines = 200000;  // of 2.4 MB, read in blocks of 64 KiB
  LoadAndMoveForward(chapterLines, 2);
  auto readingsOfAMoveBack = [] {
    WatchingBackend watch;
    viewer::current = 24;
    viewer::PageBack();
    return watch.clockReadings;
  };
  const long long nearTheStart = readingsOfAMoveBack();
  ASSERT_EQ(WindowProblems(chapterLines), "");
  viewer::current = 376;
  viewer::PageForwardUntil({});
  ASSERT_FALSE(viewer::moreAfter);
  for (int back = 1; back <= 30; ++back) {
    EXPECT_LE(readingsOfAMoveBack(), nearTheStart) << "move back " << back;
    ASSERT_EQ(WindowProblems(chapterLines), "") << "move back " << back;
  }

  folder.Write("chapter.txt", testing_support::NumberedLines("changed", chapterLines));
  const long long fileLine = viewer::fileLineMark - 400 - 300 + 1;  // in slot 1 after the move
  EXPECT_GT(readingsOfAMoveBack(), 10 * nearTheStart);
  EXPECT_EQ(viewer::lines[1].view(), "changed " + std::to_string(fileLine));
}

// End, or the moves to a resumed page, over lines read before: straight to the window
// starts noted on the way, reading a few blocks, and to the window, and the file's place,
// that moving on one window at a time reaches.
TEST_F(LineWindow, MovesOnOverLinesReadBeforeGoStraightToTheirNotedPlaces) {
  const long long chapterLines = 200000;
  LoadAndMoveForward(chapterLines, 0);
  struct Reached {
    Snapshot window;
    console::TextPlace place;
    long long readings;
  };
  auto moveOn = [](long long most) {
    WatchingBackend watch;
    viewer::current = 376;
    viewer::PageForwardUntil({}, most);
    return Reached{Take(), console::PlaceOf(toolkit::chapterFile), watch.clockReadings};
  };
  const Reached first = moveOn(viewer::AllMoves);
  ASSERT_EQ(WindowProblems(chapterLines), "");
  for (long long most : {viewer::AllMoves, 1LL, 2LL, 3LL, 64LL, 65LL, 66LL, 129LL, 500LL}) {
    SCOPED_TRACE("at most " + std::to_string(most) + " moves");
    viewer::LoadChapterStart();
    const Reached again = moveOn(most);
    ASSERT_EQ(WindowProblems(chapterLines), "");
    if (most == viewer::AllMoves) {
      EXPECT_EQ(again.window, first.window);
      EXPECT_EQ(again.place.offset, first.place.offset);
      EXPECT_LT(again.readings * 5, first.readings);
    } else {
      EXPECT_EQ(viewer::fileLineMark, 400 + 300 * most);
    }
  }
}

// Places noted over part of a chapter only: End goes over them, then on to the end.
TEST_F(LineWindow, EndPastTheNotedPlacesGoesOnToTheChaptersEnd) {
  const long long chapterLines = 200000;
  for (int moves : {3, 66, 150}) {
    SCOPED_TRACE(std::to_string(moves) + " moves read before");
    LoadAndMoveForward(chapterLines, moves);
    viewer::LoadChapterStart();
    viewer::current = 376;
    viewer::PageForwardUntil({});
    ASSERT_FALSE(viewer::moreAfter);
    ASSERT_EQ(WindowProblems(chapterLines), "");
    EXPECT_EQ(viewer::lines[viewer::lastLine].view(), LineText(chapterLines));
  }
}

}  // namespace
