#pragma once
// The window of at most 400 lines held in memory onto the open chapter file, and the
// numbers that say which part of the file it holds and where the reader is in it. This
// module only keeps the window consistent with the file; the screens drawn from it
// belong to the reading screen.
#include <cstdint>
#include <string_view>

#include "console/screen/short_text.h"
#include "toolkit/screen_areas.h"

namespace viewer {

constexpr int WindowSlots = 400;
constexpr int EndUnknown = 30000;  // lastLine while the chapter's end is not in the window

// The reading page and the window edges that the page keeps between.
using toolkit::PageRows;                    // rows of the page: the lines it shows
constexpr int PageStep = 23;                // lines a Page key moves
constexpr int HighestSlotBeforeMove = 375;  // with current above it the window moves on
constexpr int LowestSlotBeforeMove = 25;    // with current below it the window moves back
constexpr int KeptLines = 100;              // slots 301..400 become slots 1..100 on a forward move
constexpr int MoveLines = WindowSlots - KeptLines;

using ChapterLine = console::ShortText<80>;

extern ChapterLine lines[WindowSlots + 1];  // slots 1..400; slot 0 unused
extern int current;             // slot of the line on the page's bottom row
extern int lastLine;            // slot of the chapter's last line, or EndUnknown
extern long long fileLineMark;  // file line number held by slot 400 (wide: no length limit)
extern int backShift;           // slots the last PageBack moved the lines down by
extern bool moreBefore;         // the chapter has lines before slot 1
extern bool moreAfter;          // all slots filled and the end was not met after slot 400
extern bool showWhileLoading;   // LoadChapterStart shows the first page once 24 lines are in

// Empties the window for a load from the chapter's start: chapterFile rewound, no lines
// held (current 0), the end unknown, nothing before.
void RewindWindow();
// Loads the chapter's next lines into the slots after current, up to slot lastSlot.
// Returns true when the load has stopped: the end of the file was met (the whole
// chapter is held) or slot 400 was filled (the end is not probed after it).
bool LoadLinesUpTo(int lastSlot);
void PageForward();
// Makes the moves PageForward would make one after another, each as current passes 375
// again, up to the first window in which the lines from slot 76 on may hold text (each
// byte passed through UpperCase; text upper-cased), whose move meets the chapter's end,
// or that is the mostMoves-th. Called with current above 375. The lines of the windows
// passed over are counted, not kept, so the moves cost little more than reading the file.
constexpr long long AllMoves = 1LL << 62;
void PageForwardUntil(std::string_view text, long long mostMoves = AllMoves);
void PageBack();
// Takes the chapter file, just reopened, to the start of the line after its first
// linesBefore lines (or its end, when it holds fewer): from the nearest noted place
// before it, noting the window starts passed on the way.
void ReturnToLine(long long linesBefore);

}  // namespace viewer
