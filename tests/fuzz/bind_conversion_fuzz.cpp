// Any bytes as a text file for folio-bind, the first byte choosing the encoding and the
// second the size of the pieces it streams in: every line fits the page with a column to
// spare and holds no line end, tab or end-of-file mark, the pieces give the same lines as
// the whole, the title is at most the kept title length without blanks around it, and text with
// nothing to convert comes out whole, its lines put back together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bind/conversion/text_conversion.h"

namespace {

// Bytes that the conversion keeps as they are in every byte-wide encoding: printable ASCII.
bool NothingToConvert(std::string_view text) {
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

class CollectedLines final : public bind::LineOutput {
 public:
  void TakeLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

struct Converted {
  std::vector<std::string> lines;
  std::string title;
  bind::ConversionCounts counts;
};

Converted Convert(std::string_view text, bind::Encoding from, size_t piece) {
  CollectedLines collected;
  bind::TextConversion conversion(from, collected);
  for (size_t at = 0; at < text.size(); at += piece) conversion.Write(text.substr(at, piece));
  conversion.Finish();
  return {collected.lines, conversion.Title(), conversion.Counts()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  constexpr bind::Encoding encodings[] = {bind::Encoding::Utf8, bind::Encoding::Latin1, bind::Encoding::CodePage437,
                                          bind::Encoding::Utf16LittleEndian, bind::Encoding::Utf16BigEndian};
  const bind::Encoding from = encodings[data[0] % 5];
  const size_t piece = 1 + data[1] % 16;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const Converted chapter = Convert(text, from, text.size() + 1);
  std::string joined;
  for (const std::string& line : chapter.lines) {
    if (line.size() > 79) std::abort();
    if (line.find_first_of(std::string_view("\r\n\t\x1A", 4)) != std::string::npos) std::abort();
    joined += line;
  }
  const Converted pieces = Convert(text, from, piece);
  if (pieces.lines != chapter.lines || pieces.title != chapter.title) std::abort();
  const std::string& title = chapter.title;
  const auto blank = [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 255;
  };
  if (title.size() > bind::ChapterTitleLength) std::abort();
  if (!title.empty() && (blank(title.front()) || blank(title.back()))) std::abort();
  const bind::ConversionCounts& counts = chapter.counts;
  if (counts.nearest < 0 || counts.transliterated < 0 || counts.unknown < 0 || counts.invalid < 0) std::abort();
  const bool byteWide = data[0] % 5 < 3;
  if (byteWide && NothingToConvert(text) && joined != text) std::abort();
  return 0;
}
