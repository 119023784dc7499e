#pragma once
// A sink that writes nothing: it reads what a source gives only to count its characters
// in a census, so that the book's code page can be chosen before a chapter is written.
#include <optional>
#include <string_view>
#include <vector>

#include "bind/conversion/code_page_census.h"
#include "bind/conversion/text_conversion.h"
#include "bind/sources/chapter_sink.h"

namespace bind {

class CensusSink final : public ChapterSink {
 public:
  CensusSink(CodePageCensus& census, Encoding plain);
  void SuggestTitleLines(const std::vector<std::string>& lines) override;
  void BeginChapter(std::string_view title) override;
  void Write(std::string_view text) override;
  void WritePlain(std::string_view bytes) override;
  void WriteFixed(std::string_view line) override;
  // Counts what is still cut short.
  void Finish();

 private:
  class NoLines final : public LineOutput {
   public:
    void TakeLine(std::string_view) override {}
  };
  NoLines nothing_;
  CodePageCensus& census_;
  TextConversion reading_;
  TextConversion plainReading_;
};

// Counts the characters of a UTF-8 line (a title) in census.
void CountLine(std::string_view utf8, CodePageCensus& census);

}  // namespace bind
