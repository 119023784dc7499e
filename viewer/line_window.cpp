// The 400-line window onto the open chapter: filled from the chapter's start, moved
// 300 lines on by reading further, and 300 lines back by rereading from the start.
#include "viewer/line_window.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
#include "toolkit/sound_cues.h"
#include "viewer/status_line.h"

namespace viewer {

ChapterLine lines[WindowSlots + 1];
int current;
int lastLine;
long long fileLineMark;
int backShift;
bool moreBefore;
bool moreAfter;
bool showWhileLoading;

console::TextFile chapterFile;

namespace {

constexpr int FirstPageLines = 24;
constexpr int KeptLines = 100;  // slots 301..400 become slots 1..100 on a forward move
constexpr int MoveLines = WindowSlots - KeptLines;

// Starts chapterFile over at its first line. A chapter that was open moments ago and
// cannot be opened again is a failed read: the program ends with the error report.
void RewindChapter() {
  int error = console::OpenTextFile(chapterFile, chapterFile.name.view());
  if (error != 0) console::FailAndExit("cannot read", chapterFile.name.view(), error);
}

}  // namespace

void LoadChapterStart() {
  ShowLoadingMessage();
  lastLine = EndUnknown;
  moreBefore = false;
  current = 0;
  RewindChapter();
  while (true) {
    if (console::AtEndOfFile(chapterFile)) {
      lastLine = current;
      fileLineMark = current;
      moreAfter = false;
      ShowStatusLine();
      return;
    }
    ++current;
    console::ReadTextLine(chapterFile, lines[current]);
    if (current == FirstPageLines && showWhileLoading) ShowFirstScreen();
    if (current == WindowSlots) {
      // The end of the file is not probed after the 400th line.
      moreAfter = true;
      fileLineMark = WindowSlots;
      ShowStatusLine();
      return;
    }
  }
}

void ShowFirstScreen() {
  toolkit::RisingSweep();
  showWhileLoading = false;
  toolkit::UsePageWindow();
  console::ClearWindow();
  for (int slot = 1; slot < FirstPageLines; ++slot) console::WriteLine(lines[slot]);
  console::WriteText(lines[FirstPageLines]);  // no line end, so the page does not scroll
}

void PageForward() {
  if (!moreAfter) return;
  moreBefore = true;
  current -= MoveLines;
  fileLineMark += MoveLines;
  for (int slot = 1; slot <= KeptLines; ++slot) lines[slot] = lines[slot + MoveLines];
  for (int slot = KeptLines + 1; slot <= WindowSlots; ++slot) {
    if (console::AtEndOfFile(chapterFile)) {
      moreAfter = false;
      lastLine = slot - 1;
      ShowStatusLine();
      toolkit::DiscardWaitingKeys();
      return;
    }
    console::ReadTextLine(chapterFile, lines[slot]);
  }
  // All 300 lines were read; the end of the file is not probed after slot 400.
  moreAfter = true;
  toolkit::DiscardWaitingKeys();
}

void PageBack() {
  if (!moreBefore) return;
  moreAfter = true;
  long long before = fileLineMark - WindowSlots;  // file lines before slot 1
  if (before > MoveLines) {
    backShift = MoveLines;
    moreBefore = true;
  } else {
    backShift = static_cast<int>(before);
    moreBefore = false;
  }
  fileLineMark = before - backShift;
  RewindChapter();
  console::SkipTextLines(chapterFile, fileLineMark);
  // The replaced window started backShift lines later and held at least 100 lines, so
  // the file holds all 400; a file that shrank meanwhile gives empty lines.
  for (int slot = 1; slot <= WindowSlots; ++slot) console::ReadTextLine(chapterFile, lines[slot]);
  fileLineMark += WindowSlots;
  current += backShift;
  lastLine = EndUnknown;
  toolkit::DiscardWaitingKeys();
}

}  // namespace viewer
