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

bool LineHolds(const ChapterLine& line, std::string_view text) {
  const int length = static_cast<int>(text.size());
  for (int start = 0; start + length <= line.length && length > 0; ++start) {
    int k = 0;
    while (k < length && console::UpperCase(line.chars[start + k]) == static_cast<console::Byte>(text[k])) ++k;
    if (k == length) return true;
  }
  return false;
}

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

// The window after the next move tests its slots 76..100 first: they are slots
// 376..400 now. Its slots 101..400 are the next 300 lines of the file, and so on: each
// move brings 300 lines, of which the last 25 are tested in the window after it. So the
// moves are passed over, 300 lines at a time, while their lines cannot hold text; the
// window before the one stopped at is then read back (its slots 101..400 become the next
// window's slots 1..100 and stay in the slots the move does not reach), and the last
// move is made as PageForward makes it.
void PageForwardUntil(std::string_view text) {
  if (!moreAfter) return;
  for (int slot = HighestSlotBeforeMove + 1; slot <= WindowSlots; ++slot) {
    if (LineHolds(lines[slot], text)) {
      PageForward();
      return;
    }
  }
  // A reader that made the moves one by one would go on with the bytes already read.
  console::KeepUnreadBytes(chapterFile);
  console::TextPlace move = console::PlaceOf(chapterFile);
  console::TextPlace movePassed;
  long long movesPassed = 0;
  while (console::SkipTextLinesWithout(chapterFile, MoveLines, text)) {
    movePassed = move;
    move = console::PlaceOf(chapterFile);
    ++movesPassed;
  }
  if (movesPassed == 0) {
    console::ReturnToPlace(chapterFile, move);
  } else {
    console::ReturnToPlace(chapterFile, movePassed);
    for (int slot = KeptLines + 1; slot <= WindowSlots; ++slot) console::ReadTextLine(chapterFile, lines[slot]);
    moreBefore = true;
    fileLineMark += MoveLines * movesPassed;
    current = HighestSlotBeforeMove + 1;
  }
  PageForward();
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
