#pragma once
// A sink that writes nothing: it reads what a source gives only to count its characters
// in a census, so that the book's code page can be chosen before a chapter is written.
// A character that a piece's end cuts in two is not counted: the census chooses a page,
// and one character does not change the choice.
#include <string_view>
#include <vector>

#include "bind/conversion/character_decoding.h"
#include "bind/conversion/code_page_census.h"
#include "bind/sources/chapter_sink.h"

namespace bind {

class CensusSink final : public ChapterSink {
 public:
  CensusSink(CodePageCensus& census, Encoding plain) : census_(census), plain_(plain) {}
  void SuggestTitleLines(const std::vector<std::string>& lines) override;
  void BeginChapter(std::string_view title) override;
  void Write(std::string_view text) override;
  void WritePlain(std::string_view bytes) override;
  void WriteFixed(std::string_view line) override;

 private:
  CodePageCensus& census_;
  Encoding plain_;
};

// Counts the characters beyond ASCII of text, in encoding, in census.
void CountText(std::string_view text, Encoding encoding, CodePageCensus& census);

}  // namespace bind
