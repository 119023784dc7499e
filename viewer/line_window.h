#pragma once
// The window of at most 400 lines held in memory onto the open chapter file, and the
// numbers that say which part of the file it holds and where the reader is in it.
#include <cstdint>

#include "console/short_text.h"
#include "console/text_file.h"

namespace viewer {

constexpr int WindowSlots = 400;
constexpr int EndUnknown = 30000;  // lastLine while the chapter's end is not in the window

using ChapterLine = console::ShortText<80>;

extern ChapterLine lines[WindowSlots + 1];  // slots 1..400; slot 0 unused
extern int current;             // slot of the line on the page's bottom row
extern int lastLine;            // slot of the chapter's last line, or EndUnknown
extern long long fileLineMark;  // file line number held by slot 400 (wide: no length limit)
extern int backShift;           // slots the last PageBack moved the lines down by
extern bool moreBefore;         // the chapter has lines before slot 1
extern bool moreAfter;          // all slots filled and the end was not met after slot 400
extern bool showWhileLoading;   // LoadChapterStart shows the first page once 24 lines are in

// The program's one text file: book.cfg at start-up, then each chosen chapter.
extern console::TextFile chapterFile;

void LoadChapterStart();
void PageForward();
void PageBack();
void ShowFirstScreen();

}  // namespace viewer
