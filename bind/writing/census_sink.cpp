/*
 * CountText does the work for each kind of input here, decoding every piece by itself: nothing is
 * carried over from one piece to the next. Only the bytes of WritePlain are read in the encoding
 * given at construction, all other text as UTF-8.
 */
#include "bind/writing/census_sink.h"

#include "console/screen/code_page_437.h"

namespace bind {

void CensusSink::SuggestTitleLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) CountText(line, Encoding::Utf8, census_);
}

void CensusSink::BeginChapter(std::string_view title) { CountText(title, Encoding::Utf8, census_); }

void CensusSink::Write(std::string_view text) { CountText(text, Encoding::Utf8, census_); }

void CensusSink::WritePlain(std::string_view bytes) { CountText(bytes, plain_, census_); }

void CensusSink::WriteFixed(std::string_view line) { CountText(line, Encoding::Utf8, census_); }

void CountText(std::string_view text, Encoding encoding, CodePageCensus& census) {
  // In UTF-16 a byte below 128 may be half of a character, so there the shortcut for ASCII would
  // put the reading out of step.
  const bool byteWise = encoding != Encoding::Utf16LittleEndian && encoding != Encoding::Utf16BigEndian;
  for (size_t at = 0; at < text.size();) {
    if (byteWise && static_cast<unsigned char>(text[at]) < 128) {  // ASCII, counted by no page
      ++at;
      continue;
    }
    const DecodedCharacter c = DecodeCharacter(text, at, encoding);
    if (c.result == Decoding::Incomplete) return;
    at += c.length;
    // A sequence that does not decode is stepped over by its length, uncounted.
    if (c.result != Decoding::Valid) continue;
    census.Count(encoding == Encoding::CodePage437 ? console::CodePage437Glyph(static_cast<console::Byte>(c.code))
                                                   : c.code);
  }
}

}  // namespace bind
