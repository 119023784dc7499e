#include "shell/reading_positions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/system/exit_steps.h"
#include "console/files/folders.h"
#include "console/files/state_file.h"
#include "shell/position_file_format.h"
#include "viewer/page_line.h"

namespace shell {

bool resumeReading = false;

namespace {

constexpr std::string_view StateFileName = "positions";
constexpr int StateBytesCapacity = 1 << 20;

Position positions[RememberedChapters];
int order[RememberedChapters];  // numbers of the positions in use, the one used last first
int positionCount;

// The pages this reader left its chapters on since its last save, the one left last
// first. A save reads the file again and changes these alone, so that the pages other
// readers saved in the meantime stay.
struct Move {
  FileName chapter;
  long long line = 0;
};
Move moves[MaxChapters];
int moveCount;

char bookPath[console::FolderPathCapacity];  // the current book's folder
char bookKnownAs[console::FolderPathCapacity];  // the file it was made from, when it was
int bookPathLength = 0;
char statePath[console::StatePathCapacity];
bool positionsKept;  // the state file was read (or is still to be made): it may be replaced
const FileName* chapterBeingRead;
char stateBytes[StateBytesCapacity];
char note[console::ExitNoteCapacity];

// The one line at exit: what failed, on which file, and why.
void SetNote(const char* what, const char* path, int errorNumber) {
  std::snprintf(note, sizeof note, "folio: %s %s: %s\n", what, path, std::strerror(errorNumber));
  console::SetExitNote(note);
}

bool SameBook(const Position& position, const char* book, int bookLength) {
  return position.bookLength == bookLength && std::memcmp(position.book, book, static_cast<size_t>(bookLength)) == 0;
}

// The place in order of a chapter of a book, or -1.
int FindPosition(const char* book, int bookLength, const FileName& chapter) {
  for (int k = 0; k < positionCount; ++k) {
    const Position& position = positions[order[k]];
    if (SameBook(position, book, bookLength) && position.chapter.view() == chapter.view()) return k;
  }
  return -1;
}

int FindPosition(const FileName& chapter) { return FindPosition(bookPath, bookPathLength, chapter); }

// Moves the entry at place k of order to the front.
void MoveToFront(int k) {
  const int number = order[k];
  std::memmove(order + 1, order, static_cast<size_t>(k) * sizeof order[0]);
  order[0] = number;
}

void SetPosition(const FileName& chapter, long long line) {
  int k = FindPosition(chapter);
  if (k < 0) {
    if (positionCount < RememberedChapters) {
      order[positionCount] = positionCount;
      ++positionCount;
    }
    k = positionCount - 1;  // a new one, or the one used longest ago, given up for it
    Position& position = positions[order[k]];
    std::memcpy(position.book, bookPath, static_cast<size_t>(bookPathLength));
    position.bookLength = bookPathLength;
    position.chapter = chapter;
  }
  positions[order[k]].line = line;
  MoveToFront(k);
}

void Remember(const FileName& chapter, long long line) {
  if (line <= 0) return;  // no page of it was shown
  SetPosition(chapter, line);
  int k = 0;
  while (k < moveCount && moves[k].chapter.view() != chapter.view()) ++k;
  if (k == moveCount) {
    if (moveCount == MaxChapters) return;  // more files than a book has chapters: not one of its own
    ++moveCount;
  }
  std::memmove(moves + 1, moves, static_cast<size_t>(k) * sizeof moves[0]);
  moves[0] = {chapter, line};
}

bool ReadPositions() {
  int length = 0;
  int failed = console::ReadStateFile(statePath, stateBytes, StateBytesCapacity, length);
  // Nothing remembered yet; a file where the folder should be is reported when saving.
  if (failed == ENOENT || failed == ENOTDIR) return true;
  if (failed != 0) {
    SetNote("cannot read the reading positions in", statePath, failed);
    return false;
  }
  std::string_view text(stateBytes, static_cast<size_t>(length));
  if (!TakePositionsHeader(text)) {
    std::snprintf(note, sizeof note, "folio: %s holds no reading positions; it was left as it is\n", statePath);
    console::SetExitNote(note);
    return false;
  }
  // A damaged line is passed over, and so is a later copy of a chapter already read.
  while (!text.empty() && positionCount < RememberedChapters) {
    Position& position = positions[positionCount];
    if (!TakePosition(text, position) || FindPosition(position.book, position.bookLength, position.chapter) >= 0)
      continue;
    order[positionCount] = positionCount;
    ++positionCount;
  }
  return true;
}

// Under the lock: the file as it stands now, this reader's moves on it, written back.
void SavePositions() {
  if (int failed = console::LockStateFile(statePath)) {
    if (failed == EWOULDBLOCK) {
      std::snprintf(note, sizeof note, "folio: cannot save the reading positions in %s: another reader kept it locked\n",
                    statePath);
      console::SetExitNote(note);
    } else {
      SetNote("cannot save the reading positions in", statePath, failed);
    }
    return;
  }
  positionCount = 0;
  const bool readable = ReadPositions();
  for (int k = moveCount - 1; k >= 0; --k) SetPosition(moves[k].chapter, moves[k].line);
  if (readable) {
    const int length = FormatPositions(positions, order, positionCount, stateBytes, StateBytesCapacity);
    if (int failed = console::WriteStateFile(statePath, stateBytes, length)) {
      SetNote("cannot save the reading positions in", statePath, failed);
    } else {
      moveCount = 0;
      console::SetExitNote({});
    }
  }
  console::UnlockStateFile();
}

}  // namespace

void KnowBookAs(const char* path) {
  bookKnownAs[0] = '\0';
  if (path != nullptr && std::strlen(path) < sizeof bookKnownAs) std::strcpy(bookKnownAs, path);
}

void StartResuming() {
  positionCount = 0;
  moveCount = 0;
  positionsKept = false;
  chapterBeingRead = nullptr;
  if (!resumeReading) return;
  statePath[0] = '\0';
  if (int failed = console::StateFilePath(StateFileName, statePath, sizeof statePath)) {
    if (failed == ENOENT) {
      console::SetExitNote("folio: cannot keep reading positions: neither XDG_STATE_HOME nor HOME names a folder\n");
    } else {
      SetNote("cannot keep reading positions in", statePath, failed);
    }
    return;
  }
  if (bookKnownAs[0] != '\0') {
    std::strcpy(bookPath, bookKnownAs);
  } else if (int failed = console::CurrentFolderPath(bookPath, sizeof bookPath)) {
    SetNote("cannot keep reading positions:", "the book folder's path", failed);
    return;
  }
  bookPathLength = static_cast<int>(std::strlen(bookPath));
  positionsKept = ReadPositions();
  // A break ends the program at once: the chapter being read is remembered on the way out.
  if (positionsKept) console::SetBreakStep(EndChapterVisit);
}

void BeginChapterVisit(const FileName& chapter) {
  if (!positionsKept) return;
  chapterBeingRead = &chapter;
  viewer::resumeLine = RememberedLine(chapter);
}

void EndChapterVisit() {
  if (chapterBeingRead == nullptr) return;
  Remember(*chapterBeingRead, viewer::shownLine);
  chapterBeingRead = nullptr;
  SavePositions();
}

long long RememberedLine(const FileName& chapter) {
  int k = FindPosition(chapter);
  return k < 0 ? 0 : positions[order[k]].line;
}

}  // namespace shell
