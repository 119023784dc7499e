#include "shell/reading_positions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/exit_steps.h"
#include "console/folders.h"
#include "console/state_file.h"
#include "viewer/reading_place.h"

namespace shell {

bool resumeReading = false;

namespace {

// The state file: a header line, then one line for each remembered chapter, the one
// used last first: the page's line number, a tab, the chapter's file name, a tab and the
// book folder's path. Bytes below 32, 127 and the backslash are written as \xHH.
constexpr std::string_view StateFileName = "positions";
constexpr std::string_view Header = "folio reading positions 1\n";
constexpr int BookPathCapacity = console::FolderPathCapacity;
constexpr int StateBytesCapacity = 1 << 20;

struct Position {
  char book[BookPathCapacity];
  int bookLength = 0;
  FileName chapter;
  long long line = 0;
};

Position positions[RememberedChapters];
int order[RememberedChapters];  // numbers of the positions in use, the one used last first
int positionCount = 0;

char bookPath[BookPathCapacity];  // the current book's folder
int bookPathLength = 0;
char statePath[console::StatePathCapacity];
bool positionsKept = false;  // the state file was read (or is still to be made): it may be replaced
const FileName* chapterBeingRead = nullptr;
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

void Remember(const FileName& chapter, long long line) {
  if (line <= 0) return;  // no page of it was shown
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

// Writing the state file.

int Escaped(const char* text, int length, char* out, int room) {
  int used = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127 || c == '\\') {
      if (used + 4 > room) return -1;
      constexpr char Digits[] = "0123456789ABCDEF";
      out[used++] = '\\';
      out[used++] = 'x';
      out[used++] = Digits[c >> 4];
      out[used++] = Digits[c & 15];
    } else {
      if (used + 1 > room) return -1;
      out[used++] = static_cast<char>(c);
    }
  }
  return used;
}

// The header and as many positions as fit, the ones used last first.
int FormatPositions() {
  int used = static_cast<int>(Header.size());
  std::memcpy(stateBytes, Header.data(), Header.size());
  for (int k = 0; k < positionCount; ++k) {
    const Position& position = positions[order[k]];
    char* out = stateBytes + used;
    const int room = StateBytesCapacity - used;
    int length = std::snprintf(out, static_cast<size_t>(room), "%lld\t", position.line);
    if (length < 0 || length >= room) break;
    int chapter = Escaped(reinterpret_cast<const char*>(position.chapter.chars), position.chapter.length, out + length,
                          room - length);
    if (chapter < 0 || length + chapter + 1 > room) break;
    length += chapter;
    out[length++] = '\t';
    int book = Escaped(position.book, position.bookLength, out + length, room - length - 1);
    if (book < 0) break;
    length += book;
    out[length++] = '\n';
    used += length;
  }
  return used;
}

void SavePositions() {
  if (int failed = console::WriteStateFile(statePath, stateBytes, FormatPositions())) {
    SetNote("cannot save the reading positions in", statePath, failed);
  } else {
    console::SetExitNote({});
  }
}

// Reading the state file.

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escaped; returns the length, or -1 for a text that is damaged or too long.
int Unescaped(std::string_view text, char* out, int room) {
  int used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      if (text.size() - i < 4 || text[i + 1] != 'x' || HexDigit(text[i + 2]) < 0 || HexDigit(text[i + 3]) < 0)
        return -1;
      c = static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 3;
    }
    if (used == room) return -1;
    out[used++] = c;
  }
  return used;
}

// One line of the file; a damaged one is passed over.
void ReadPositionLine(std::string_view line) {
  if (positionCount == RememberedChapters) return;
  const size_t firstTab = line.find('\t');
  const size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
  if (secondTab == std::string_view::npos || firstTab == 0) return;
  long long number = 0;
  for (char c : line.substr(0, firstTab)) {
    if (c < '0' || c > '9' || number > 1000000000000LL) return;
    number = number * 10 + (c - '0');
  }
  Position& position = positions[positionCount];
  char chapter[FileName::capacity];
  int chapterLength = Unescaped(line.substr(firstTab + 1, secondTab - firstTab - 1), chapter, FileName::capacity);
  position.bookLength = Unescaped(line.substr(secondTab + 1), position.book, BookPathCapacity);
  if (number == 0 || chapterLength < 0 || position.bookLength <= 0) return;
  console::SetText(position.chapter, {chapter, static_cast<size_t>(chapterLength)});
  if (FindPosition(position.book, position.bookLength, position.chapter) >= 0) return;  // a later copy
  position.line = number;
  order[positionCount] = positionCount;
  ++positionCount;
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
  std::string_view bytes(stateBytes, static_cast<size_t>(length));
  if (!bytes.starts_with(Header)) {
    std::snprintf(note, sizeof note, "folio: %s holds no reading positions; it was left as it is\n", statePath);
    console::SetExitNote(note);
    return false;
  }
  bytes.remove_prefix(Header.size());
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    if (end == std::string_view::npos) end = bytes.size();
    ReadPositionLine(bytes.substr(0, end));
    bytes.remove_prefix(end == bytes.size() ? end : end + 1);
  }
  return true;
}

// A break ends the program at once: the chapter being read is remembered on the way out.
void SaveAtBreak() {
  if (chapterBeingRead == nullptr) return;
  Remember(*chapterBeingRead, viewer::shownLine);
  chapterBeingRead = nullptr;
  SavePositions();
}

}  // namespace

void StartResuming() {
  positionCount = 0;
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
  if (int failed = console::CurrentFolderPath(bookPath, sizeof bookPath)) {
    SetNote("cannot keep reading positions:", "the book folder's path", failed);
    return;
  }
  bookPathLength = static_cast<int>(std::strlen(bookPath));
  positionsKept = ReadPositions();
  if (positionsKept) console::SetBreakStep(SaveAtBreak);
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
