/*
 * Converts reading positions to and from the lines of the state file. Writing escapes the names,
 * so a tab or line feed in the text is a separator and never part of a name. Reading takes the
 * header off first, then one line per TakePosition call, with ReadPosition checking the fields and
 * Unescaped restoring the names.
 */
#include "shell/position_file_format.h"

#include <cstdio>
#include <cstring>

namespace shell {

namespace {

constexpr std::string_view Header = "folio reading positions 1\n";

// Returns the length written, or -1 when room runs out. A tab becomes the four characters \x09,
// while bytes above 127 stay as they are.
int Escaped(const char* text, int length, char* out, int room) {
  int used = 0;
  for (int i = 0; i < length; ++i) {
    // Unsigned, because a negative char would pass as below 32 and be escaped.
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
      // An escape takes four characters, so one cut off by the end of the text counts as damage.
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

bool ReadPosition(std::string_view line, Position& position) {
  const size_t firstTab = line.find('\t');
  const size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
  // Both tabs must be there, with at least one character before the first.
  if (secondTab == std::string_view::npos || firstTab == 0) return false;
  long long number = 0;
  for (char c : line.substr(0, firstTab)) {
    // The limit is tested before the multiplication: the largest number that can result is
    // 10000000000009, far from overflowing.
    if (c < '0' || c > '9' || number > 1000000000000LL) return false;
    number = number * 10 + (c - '0');
  }
  char chapter[FileName::capacity];
  int chapterLength = Unescaped(line.substr(firstTab + 1, secondTab - firstTab - 1), chapter, FileName::capacity);
  position.bookLength = Unescaped(line.substr(secondTab + 1), position.book, console::FolderPathCapacity);
  // Zero stands for no remembered line, so it is not a valid position. A chapter name may be
  // empty, a book path may not.
  if (number == 0 || chapterLength < 0 || position.bookLength <= 0) return false;
  console::SetText(position.chapter, {chapter, static_cast<size_t>(chapterLength)});
  position.line = number;
  return true;
}

}  // namespace

int FormatPositions(const Position* positions, const int* order, int count, char* bytes, int capacity) {
  // The header is copied first, so capacity must be at least its length.
  int used = static_cast<int>(Header.size());
  std::memcpy(bytes, Header.data(), Header.size());
  // Each line is built behind the used bytes and counted only once complete. The first that does
  // not fit ends the loop, and with the most recently used first, the oldest are dropped.
  for (int k = 0; k < count; ++k) {
    const Position& position = positions[order[k]];
    char* out = bytes + used;
    const int room = capacity - used;
    int length = std::snprintf(out, static_cast<size_t>(room), "%lld\t", position.line);
    // snprintf returns the length it wanted, so a result equal to room means the text was cut for
    // its closing zero.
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

// The number and the line feed belong to the header, so a file with another number is not
// accepted.
bool TakePositionsHeader(std::string_view& text) {
  if (!text.starts_with(Header)) return false;
  text.remove_prefix(Header.size());
  return true;
}

bool TakePosition(std::string_view& text, Position& position) {
  size_t end = text.find('\n');
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(0, end);
  // The line comes off even when it proves damaged, so a caller's loop always moves on. A last
  // line without a line feed is taken whole.
  text.remove_prefix(end == text.size() ? end : end + 1);
  return ReadPosition(line, position);
}

}  // namespace shell
