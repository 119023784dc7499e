// The 400-line window onto the open chapter: filled from the chapter's start, moved
// 300 lines on by reading further, and 300 lines back by rereading from the start. The
// places where windows begin are noted as the chapter is read, so that a reread starts
// from the nearest one before it instead of the chapter's first line, and a move on over
// lines read before goes straight to the last one it can.
#include "viewer/line_window.h"

#include "console/console.h"
#include "console/files/line_places.h"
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


bool LineHolds(const ChapterLine& line, std::string_view text) {
  const int length = static_cast<int>(text.size());
  const auto* wanted = reinterpret_cast<const console::Byte*>(text.data());
  for (int start = 0; start + length <= line.length && length > 0; ++start) {
    int k = 0;
    while (k < length && console::UpperCase(line.chars[start + k]) == wanted[k]) ++k;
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
    if (current == MoveLines + 1) console::NoteLinePlace(chapterFile, MoveLines, console::PlaceOf(chapterFile));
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
    // Where the window after the next move begins.
    if (slot == MoveLines + 1)
      console::NoteLinePlace(chapterFile, fileLineMark - WindowSlots + MoveLines, console::PlaceOf(chapterFile));
    console::ReadTextLine(chapterFile, lines[slot]);
  }
  // All 300 lines were read; the end of the file is not probed after slot 400.
  moreAfter = true;
  toolkit::DiscardWaitingKeys();
}

namespace {

// The lines a move passed over brings, read again before the last move: its slots
// 101..400 become the next window's slots 1..100 and stay in the slots that move does
// not reach. Kept apart until all are in, so that a chapter that has shrunk under them
// leaves the window as it was.
ChapterLine readBack[MoveLines];

bool ReadBackMove() {
  for (ChapterLine& line : readBack) {
    if (console::AtEndOfFile(chapterFile)) return false;
    console::ReadTextLine(chapterFile, line);
  }
  return true;
}

// Moves are passed over in runs of this many first, so that a chapter of very short
// lines is not passed 300 lines at a time.
constexpr long long MovesARun = 64;

// Passes the lines of up to most moves from move (the file's place, with linesBefore lines
// before it), as stretches of 300 lines that cannot hold text: whole runs of moves first
// (inRuns), then the last run passed and the one cut short again move by move, to find
// where the last move passed (movePassed) and the one after it (move) begin. Returns the
// moves passed, or -1 when the chapter has shrunk so that the run passed again no
// longer holds its moves.
long long PassMoves(std::string_view text, long long most, console::TextPlace& movePassed, console::TextPlace& move,
                    long long linesBefore, bool inRuns) {
  console::TextPlace runPassed, run = move;
  const long long runs =
      inRuns ? console::SkipStretchesWithout(chapterFile, MoveLines * MovesARun, most / MovesARun, text, runPassed,
                                             run, console::NoteLinePlace, linesBefore)
             : 0;
  const long long before = runs > 0 ? (runs - 1) * MovesARun : 0;
  move = runs > 0 ? runPassed : run;
  console::ReturnToPlace(chapterFile, move);
  const long long moves = console::SkipStretchesWithout(chapterFile, MoveLines, most - before, text, movePassed, move,
                                                        console::NoteLinePlace, linesBefore + before * MoveLines);
  return runs > 0 && moves < MovesARun ? -1 : before + moves;
}

// Moves whose lines were passed before need not be passed again: a noted place with
// more lines before it shows that the chapter holds them. The file is taken straight to
// the start of the last but one of the moves so shown, up to most moves from the file's
// place, so that passing on from there passes at least one move, and finds where the
// last one passed begins. Returns the moves gone over (0 when the places show no more
// than one), or -1 when the chapter no longer holds them.
long long GoOverNotedMoves(long long most) {
  constexpr long long Far = 1LL << 61;
  const long long reach = most >= (Far - fileLineMark) / MoveLines ? Far : fileLineMark + most * MoveLines;
  const long long shown = (console::LinePlaceUpTo(chapterFile, reach).line - fileLineMark) / MoveLines;
  if (shown < 2) return 0;
  const long long landing = fileLineMark + (shown - 1) * MoveLines;
  const console::LinePlace from = console::LinePlaceUpTo(chapterFile, landing);
  if (from.line <= fileLineMark) return 0;
  console::ReturnToPlace(chapterFile, from.place);
  return console::SkipTextLines(chapterFile, landing - from.line) ? shown - 1 : -1;
}

}  // namespace

// The window after the next move tests its slots 76..100 first: they are slots
// 376..400 now. Its slots 101..400 are the next 300 lines of the file, and so on: each
// move brings 300 lines, of which the last 25 are tested in the window after it. So the
// moves are passed over (PassMoves) while their lines cannot hold text and fewer than
// mostMoves are made; the lines of the last move passed are then read back, and the
// last move is made as PageForward makes it. When the chapter has shrunk since
// the moves were passed, so that those lines are no longer all there, the window is
// left as it was and moved on once from where it stood, as a reader moving one window
// at a time would have found the chapter.
void PageForwardUntil(std::string_view text, long long mostMoves) {
  if (!moreAfter) return;
  for (int slot = HighestSlotBeforeMove + 1; slot <= WindowSlots; ++slot) {
    if (LineHolds(lines[slot], text)) {
      PageForward();
      return;
    }
  }
  // A reader that made the moves one by one would go on with the bytes already read.
  console::KeepUnreadBytes(chapterFile);
  const console::TextPlace start = console::PlaceOf(chapterFile);
  const long long goneOver = text.empty() ? GoOverNotedMoves(mostMoves - 1) : 0;
  console::TextPlace move = goneOver > 0 ? console::PlaceOf(chapterFile) : start;
  console::TextPlace movePassed;
  long long movesPassed = -1;
  if (goneOver == 0) {
    movesPassed = PassMoves(text, mostMoves - 1, movePassed, move, fileLineMark, true);
  } else if (goneOver > 0) {
    // Past the noted places the chapter may go on far: after a run's worth of moves one
    // by one, the rest are passed in runs again.
    const long long left = mostMoves - 1 - goneOver;
    long long passed = PassMoves(text, left < MovesARun ? left : MovesARun, movePassed, move,
                                 fileLineMark + goneOver * MoveLines, false);
    if (passed == MovesARun && left > MovesARun) {
      const long long further = PassMoves(text, left - MovesARun, movePassed, move,
                                          fileLineMark + (goneOver + passed) * MoveLines, true);
      passed = further < 0 ? -1 : passed + further;
    }
    if (passed > 0) movesPassed = goneOver + passed;
  }
  if (movesPassed == 0) {
    console::ReturnToPlace(chapterFile, move);
  } else {
    if (movesPassed > 0) console::ReturnToPlace(chapterFile, movePassed);
    if (movesPassed < 0 || !ReadBackMove()) {
      console::ReturnToPlace(chapterFile, start);
      PageForward();
      return;
    }
    for (int slot = KeptLines + 1; slot <= WindowSlots; ++slot) lines[slot] = readBack[slot - KeptLines - 1];
    moreBefore = true;
    fileLineMark += MoveLines * movesPassed;
    current = HighestSlotBeforeMove + 1;
  }
  PageForward();
}

void ReturnToLine(long long linesBefore) {
  const console::LinePlace from = console::LinePlaceUpTo(chapterFile, linesBefore);
  if (from.line > 0) console::ReturnToPlace(chapterFile, from.place);
  const long long left = linesBefore - from.line;
  console::TextPlace lastStart, next;
  if (console::SkipStretchesWithout(chapterFile, MoveLines, left / MoveLines, {}, lastStart, next,
                                    console::NoteLinePlace, from.line) ==
          left / MoveLines &&
      console::SkipTextLines(chapterFile, left % MoveLines))
    console::NoteLinePlace(chapterFile, linesBefore, console::PlaceOf(chapterFile));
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
  ReturnToLine(fileLineMark);
  // The replaced window started backShift lines later and held at least 100 lines, so
  // the file holds all 400; a file that shrank meanwhile gives empty lines.
  for (int slot = 1; slot <= WindowSlots; ++slot) console::ReadTextLine(chapterFile, lines[slot]);
  fileLineMark += WindowSlots;
  current += backShift;
  lastLine = EndUnknown;
  toolkit::DiscardWaitingKeys();
}

}  // namespace viewer
