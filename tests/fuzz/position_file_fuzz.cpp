// Any bytes as the text of the state file of the reading positions, read line by line:
// each read takes something off the text and leaves lengths within their capacities;
// the positions read, formatted and read again come back as they were; formatted into
// less room, the text is the start of the whole one, ending after a whole entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "shell/position_file_format.h"
#include "shell/reading_positions.h"

namespace {

using shell::Position;

constexpr int Capacity = 1 << 20;  // the reader's own room for the file
constexpr std::string_view Header = "folio reading positions 1\n";

Position taken[shell::RememberedChapters];
Position again[shell::RememberedChapters];
int order[shell::RememberedChapters];
char whole[Capacity];

bool Same(const Position& a, const Position& b) {
  return a.bookLength == b.bookLength && std::memcmp(a.book, b.book, static_cast<size_t>(a.bookLength)) == 0 &&
         a.chapter.view() == b.chapter.view() && a.line == b.line;
}

// Reads the lines of text into positions, the damaged ones passed over; aborts on a read
// that takes nothing off the text or leaves a length outside its capacity.
int TakeAll(std::string_view text, Position* positions, bool allSound) {
  int count = 0;
  while (!text.empty() && count < shell::RememberedChapters) {
    const size_t before = text.size();
    Position& position = positions[count];
    const bool sound = shell::TakePosition(text, position);
    if (text.size() >= before) std::abort();
    if (!sound) {
      if (allSound) std::abort();
      continue;
    }
    if (position.bookLength < 1 || position.bookLength > console::FolderPathCapacity) std::abort();
    if (position.chapter.length < 0 || position.chapter.length > shell::FileName::capacity) std::abort();
    if (position.line < 1) std::abort();
    ++count;
  }
  return count;
}

struct Formatted {
  int length;  // of the text
  int count;   // of the positions it holds
};

// The positions formatted into capacity bytes and read back: the first ones, unchanged.
Formatted FormatAndTakeBack(int count, char* bytes, int capacity) {
  const int length = shell::FormatPositions(taken, order, count, bytes, capacity);
  if (length < static_cast<int>(Header.size()) || length > capacity) std::abort();
  std::string_view text(bytes, static_cast<size_t>(length));
  if (!shell::TakePositionsHeader(text)) std::abort();
  if (!text.empty() && text.back() != '\n') std::abort();
  const int back = TakeAll(text, again, true);
  if (back > count) std::abort();
  for (int k = 0; k < back; ++k)
    if (!Same(again[k], taken[order[k]])) std::abort();
  return {length, back};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  shell::TakePositionsHeader(text);
  const int count = TakeAll(text, taken, false);
  // The last read first, as the reader orders the ones it used last.
  for (int k = 0; k < count; ++k) order[k] = count - 1 - k;

  // Escaping makes a byte four at most, so all of them fit when the input is small.
  const Formatted all = FormatAndTakeBack(count, whole, Capacity);
  if (size * 4 + Header.size() < static_cast<size_t>(Capacity) && all.count != count) std::abort();

  // Less room, on the heap exactly as much as is given, so that a byte written beyond it
  // is seen.
  const int room = static_cast<int>(Header.size() + size % (static_cast<size_t>(all.length) - Header.size() + 1));
  std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(room)]);
  const Formatted fewer = FormatAndTakeBack(count, bytes.get(), room);
  if (fewer.count > all.count || std::memcmp(bytes.get(), whole, static_cast<size_t>(fewer.length)) != 0) std::abort();
  if (room == all.length && fewer.count != all.count) std::abort();
  return 0;
}
