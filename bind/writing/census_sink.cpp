#include "bind/writing/census_sink.h"

namespace bind {

CensusSink::CensusSink(CodePageCensus& census, Encoding plain)
    : census_(census), reading_(Encoding::Utf8, nothing_, census), plainReading_(plain, nothing_, census) {}

void CensusSink::SuggestTitleLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) CountLine(line, census_);
}

void CensusSink::BeginChapter(std::string_view title) { CountLine(title, census_); }

void CensusSink::Write(std::string_view text) { reading_.Write(text); }

void CensusSink::WritePlain(std::string_view bytes) { plainReading_.Write(bytes); }

void CensusSink::WriteFixed(std::string_view line) { reading_.WriteFixed(line); }

void CensusSink::Finish() {
  reading_.Finish();
  plainReading_.Finish();
}

void CountLine(std::string_view utf8, CodePageCensus& census) {
  CensusSink sink(census, Encoding::Utf8);
  sink.Write(utf8);
  sink.Finish();
}

}  // namespace bind
