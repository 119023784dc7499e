// The 400-line window onto the open chapter: filled from the chapter's start, moved
// 300 lines on by reading further, and 300 lines back by rereading from the start.
#include "viewer/line_window.h"

#include "console/console.h"
#include "toolkit/program_state.h"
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

namespace {

using toolkit::chapterFile;

constexpr int KeptLines = 100;  // slots 301..400 become slots 1..100 on a forward move
constexpr int MoveLines = WindowSlots - KeptLines;

}  // namespace

void RewindWindow() {
  lastLine = EndUnknown;
  moreBefore = false;
  current = 0;
  toolkit::RewindChapterFile();
}

bool LoadLinesUpTo(int lastSlot) {
  while (current < lastSlot) {
    if (console::AtEndOfFile(chapterFile)) {
      lastLine = current;
      fileLineMark = current;
      moreAfter = false;
      return true;
    }
    ++current;
    console::ReadTextLine(chapterFile, lines[current]);
    if (current == WindowSlots) {
      // The end of the file is not probed after the 400th line.
      moreAfter = true;
      fileLineMark = WindowSlots;
      return true;
    }
  }
  return false;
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
  toolkit::RewindChapterFile();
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
