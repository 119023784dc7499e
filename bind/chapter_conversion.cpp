#include "bind/chapter_conversion.h"

#include "bind/line_wrapping.h"
#include "bind/plain_characters.h"
#include "console/screen/code_page_437.h"

namespace bind {

namespace {

constexpr char32_t Tab = 9, LineFeed = 10, CarriageReturn = 13, EndOfFileMark = 26;
constexpr char32_t NoBreakSpace = U'\u00A0';

// Appends c to line in code page 437. A code page 437 file keeps its bytes as they are.
void AppendCharacter(const DecodedCharacter& c, Encoding from, std::string& line, ConversionCounts& counts) {
  if (!c.valid) {
    ++counts.invalid;
    line += '?';
    return;
  }
  if (from == Encoding::CodePage437 || c.code < 128) {
    line += static_cast<char>(c.code);
    return;
  }
  if (c.code == NoBreakSpace) {
    line += ' ';
    return;
  }
  const int byte = console::CodePage437Byte(c.code);
  if (byte >= 0) {
    line += static_cast<char>(byte);
    return;
  }
  if (std::optional<std::string_view> plain = NearestPlain(c.code)) {
    ++counts.nearest;
    line += *plain;
    return;
  }
  ++counts.unknown;
  line += '?';
}

void ExpandTab(std::string& line) { line.append(TabWidth - line.size() % TabWidth, ' '); }

// Reads bytes as lines, each converted and with its tabs expanded; onLine gets each
// one. A line end at the very end of the data starts no further line.
template <typename LineTaker>
void ReadLines(std::string_view bytes, Encoding from, ConversionCounts& counts, LineTaker onLine) {
  std::string line;
  bool lineOpen = false;         // characters or a line end were read since the last line
  bool afterCarriageReturn = false;
  size_t at = 0;
  if (from == Encoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF")) at = 3;  // a byte order mark says only "UTF-8"
  while (at < bytes.size()) {
    const DecodedCharacter c = DecodeCharacter(bytes, at, from);
    at += c.length;
    const bool skipLineFeed = afterCarriageReturn;
    afterCarriageReturn = false;
    if (c.valid && (c.code == CarriageReturn || c.code == LineFeed)) {
      if (c.code == LineFeed && skipLineFeed) continue;
      afterCarriageReturn = c.code == CarriageReturn;
      onLine(line);
      line.clear();
      lineOpen = false;
      continue;
    }
    if (c.valid && c.code == EndOfFileMark) continue;  // the reader would end the file there
    lineOpen = true;
    if (c.valid && c.code == Tab) {
      ExpandTab(line);
      continue;
    }
    AppendCharacter(c, from, line, counts);
  }
  if (lineOpen) onLine(line);
}

bool IsBlank(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 255;
}

}  // namespace

ConvertedChapter ConvertChapter(std::string_view bytes, Encoding from) {
  ConvertedChapter chapter;
  ReadLines(bytes, from, chapter.counts, [&chapter](const std::string& line) {
    if (chapter.title.empty()) chapter.title = ChapterTitle(line);
    AppendWrapped(line, chapter.lines);
  });
  return chapter;
}

std::string ConvertLine(std::string_view bytes, Encoding from, ConversionCounts& counts) {
  std::string converted;
  ReadLines(bytes, from, counts, [&converted](const std::string& line) { converted += line; });
  return converted;
}

std::string ChapterTitle(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  std::string_view title = line.substr(first, ChapterTitleLength);
  while (!title.empty() && IsBlank(title.back())) title.remove_suffix(1);
  return std::string(title);
}

}  // namespace bind
