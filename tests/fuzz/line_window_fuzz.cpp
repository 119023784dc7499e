// A chapter shaped by the input, read with keys taken from the input: the window moves
// forward and back at random, and must always keep the chapter's lines in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "tests/fuzz/fuzz_folder.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

// The keys that move the window, so that most inputs do something worth checking.
const char* const Moves[] = {"\0H", "\0P", "\0I", "\0Q", "\0G", "\0O", "\x05", "\x18", "\x12", "x", "\0K", "\0M"};

std::string chapter;
std::string keys;

long long LeadingNumber(const viewer::ChapterLine& line) {
  long long number = 0;
  for (int i = 0; i < line.length && line.chars[i] >= '0' && line.chars[i] <= '9'; ++i) number = number * 10 + (line.chars[i] - '0');
  return number;
}

void CheckWindow(long long chapterLines) {
  if (viewer::current < 0 || viewer::current > viewer::WindowSlots) std::abort();
  if ((viewer::lastLine == viewer::EndUnknown) != viewer::moreAfter) std::abort();
  if (viewer::moreBefore || viewer::moreAfter) {
    long long before = viewer::fileLineMark - viewer::WindowSlots;
    if (before < 0 || before % 300 != 0) std::abort();
    int filled = viewer::moreAfter ? viewer::WindowSlots : viewer::lastLine;
    for (int slot = 1; slot <= filled; ++slot) {
      long long expected = before + slot;
      if (expected > chapterLines) std::abort();
      if (LeadingNumber(viewer::lines[slot]) != expected) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const fuzzing::InFuzzFolder inFolder;
  // The first two bytes give the number of lines; every line is its number and a tail.
  long long lineCount = (data[0] | (data[1] << 8)) % 4000;
  chapter.clear();
  for (long long n = 1; n <= lineCount; ++n) {
    chapter += std::to_string(n);
    chapter.append(static_cast<size_t>(n % 97), 'a' + static_cast<char>(n % 26));
    chapter += "\r\n";
  }
  fuzzing::WriteFile("chapter.txt", reinterpret_cast<const unsigned char*>(chapter.data()), chapter.size());
  keys.clear();
  for (size_t i = 2; i < size; ++i) {
    const char* move = Moves[data[i] % (sizeof Moves / sizeof Moves[0])];
    keys.append(move, move[0] == '\0' ? 2 : 1);
  }
  keys += '\x1b';

  console::headless::Start();
  toolkit::SetToolkitStartValues();
  toolkit::soundOn = false;
  viewer::SetViewerStartValues();
  toolkit::lastKey = 13;
  if (console::OpenTextFile(toolkit::chapterFile, "chapter.txt") != 0) std::abort();
  viewer::showWhileLoading = true;
  long long at = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t width = keys[i] == '\0' ? 2 : 1;
    console::headless::AddKeys(at += 1000, std::string_view(keys).substr(i, width));
    i += width - 1;
  }
  try {
    viewer::ViewChapter();
  } catch (const console::headless::ScriptExhausted&) {
  }
  CheckWindow(lineCount);
  console::CloseTextFile(toolkit::chapterFile);
  return 0;
}
