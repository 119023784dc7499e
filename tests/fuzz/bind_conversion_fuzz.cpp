// Any bytes as a text file for folio-bind, the first byte choosing the encoding: every
// line fits the page and holds no line end, tab or end-of-file mark, the title is at
// most 35 characters without blanks around it, and text with nothing to convert comes
// out whole, its lines put back together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bind/chapter_conversion.h"

namespace {

// Bytes that the conversion keeps as they are in every encoding: printable ASCII.
bool NothingToConvert(std::string_view text) {
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr bind::Encoding encodings[] = {bind::Encoding::Utf8, bind::Encoding::Latin1, bind::Encoding::CodePage437};
  const bind::Encoding from = encodings[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bind::ConvertedChapter chapter = bind::ConvertChapter(text, from);
  std::string joined;
  for (const std::string& line : chapter.lines) {
    if (line.size() > 80) std::abort();
    if (line.find_first_of(std::string_view("\r\n\t\x1A", 4)) != std::string::npos) std::abort();
    joined += line;
  }
  const std::string& title = chapter.title;
  const auto blank = [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 255;
  };
  if (title.size() > 35) std::abort();
  if (!title.empty() && (blank(title.front()) || blank(title.back()))) std::abort();
  if (chapter.counts.nearest < 0 || chapter.counts.unknown < 0 || chapter.counts.invalid < 0) std::abort();
  if (NothingToConvert(text) && joined != text) std::abort();
  return 0;
}
