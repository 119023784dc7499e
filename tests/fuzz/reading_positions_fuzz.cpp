// Any bytes as the state file of the reading positions, each '@' standing for the book's
// folder, read as the reader reads it at start-up; then one chapter visit is saved and the
// file read again. A file without the header is never replaced; otherwise the saved file
// is sound, with the chapter visited first, and every other chapter of the book keeps its
// page, bar one given up to make room for a new one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/folders.h"
#include "shell/position_file_format.h"
#include "shell/reading_positions.h"
#include "tests/fuzz/fuzz_folder.h"
#include "viewer/page_line.h"

namespace {

using shell::FileName;
using shell::Position;

constexpr const char* StateFile = "state/folio/positions";

char book[console::FolderPathCapacity];  // the fuzz folder, which is the book's
Position position;
Position saved[shell::RememberedChapters];  // the lines of the file as saved

// The fuzz folder as the book, its state folder as XDG_STATE_HOME.
void EnterBook() {
  static bool entered = false;
  if (entered) return;
  if (console::CurrentFolderPath(book, sizeof book) != 0) std::abort();
  const std::string state = std::string(book) + "/state";
  if (setenv("XDG_STATE_HOME", state.c_str(), 1) != 0) std::abort();
  entered = true;
}

bool OfThisBook(const Position& read) {
  return read.bookLength == static_cast<int>(std::strlen(book)) &&
         std::memcmp(read.book, book, static_cast<size_t>(read.bookLength)) == 0;
}

// The chapters of this book that the sound lines of text name, each once, whether or not
// the header is there.
std::vector<FileName> ChaptersNamed(std::string_view text) {
  std::vector<FileName> chapters;
  shell::TakePositionsHeader(text);
  while (!text.empty()) {
    if (!shell::TakePosition(text, position) || !OfThisBook(position)) continue;
    bool seen = false;
    for (const FileName& chapter : chapters) seen = seen || chapter.view() == position.chapter.view();
    if (!seen) chapters.push_back(position.chapter);
  }
  return chapters;
}

// The file as saved: the header, then sound lines, each chapter once, the visited one
// first at its new page.
void CheckSavedFile(const FileName& visited, long long line) {
  const std::string bytes = fuzzing::ReadFile(StateFile);
  std::string_view text = bytes;
  if (!shell::TakePositionsHeader(text)) std::abort();
  if (text.empty() || text.back() != '\n') std::abort();
  int count = 0;
  while (!text.empty()) {
    if (count == shell::RememberedChapters) std::abort();
    Position& entry = saved[count++];
    if (!shell::TakePosition(text, entry)) std::abort();
    for (const Position* other = saved; other != &entry; ++other)
      if (other->bookLength == entry.bookLength && other->chapter.view() == entry.chapter.view() &&
          std::memcmp(other->book, entry.book, static_cast<size_t>(entry.bookLength)) == 0)
        std::abort();
  }
  const Position& first = saved[0];
  if (!OfThisBook(first) || first.chapter.view() != visited.view() || first.line != line) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::InFuzzFolder inFolder;
  EnterBook();
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '@') {
      text += book;
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  mkdir("state", 0700);
  mkdir("state/folio", 0700);
  if (size == 0) {
    unlink(StateFile);  // no file yet: nothing is remembered, and the visit is saved
  } else {
    fuzzing::WriteFile(StateFile, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  std::string_view header = text;
  const bool replaceable = size == 0 || shell::TakePositionsHeader(header);

  shell::resumeReading = true;
  shell::StartResuming();
  std::vector<FileName> chapters = ChaptersNamed(text);
  std::vector<long long> lines;
  for (const FileName& chapter : chapters) {
    lines.push_back(shell::RememberedLine(chapter));
    if (!replaceable && lines.back() != 0) std::abort();
  }

  // One of the chapters named, or a new one, is visited and left one line further on.
  static FileName visited;
  console::SetText(visited, "new.txt");
  const size_t choice = size % (chapters.size() + 1);
  if (choice < chapters.size()) visited = chapters[choice];
  const long long before = shell::RememberedLine(visited);
  viewer::resumeLine = 0;
  shell::BeginChapterVisit(visited);
  if (viewer::resumeLine != before) std::abort();
  viewer::shownLine = before + 1;
  shell::EndChapterVisit();

  if (!replaceable) {
    if (fuzzing::ReadFile(StateFile) != text) std::abort();
    return 0;
  }
  CheckSavedFile(visited, before + 1);
  shell::StartResuming();
  if (shell::RememberedLine(visited) != before + 1) std::abort();
  int givenUp = 0;
  for (size_t k = 0; k < chapters.size(); ++k) {
    if (chapters[k].view() == visited.view()) continue;
    const long long now = shell::RememberedLine(chapters[k]);
    if (now == lines[k]) continue;
    if (now != 0 || before != 0 || ++givenUp > 1) std::abort();
  }
  return 0;
}
