#pragma once
// A Markdown text split into chapters at its first two heading levels ("# Title", "##
// Title", or a line underlined with === or ---), the marks taken out of the titles and
// heading lines; the rest kept as text, its code blocks (fenced, or indented after a blank
// line) line for line. A metadata block at the very start (between "---" lines, as pandoc
// reads it) gives the title lines from its title and author, and is left out.
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/chapter_sink.h"
#include "bind/sources/line_reading.h"

namespace bind {

// Inline marks taken out of one line: emphasis, code spans, links and images (their text
// kept), backslash escapes; blanks squeezed.
std::string WithoutMarks(std::string_view line);

class MarkdownChapters final : private LineHandler {
 public:
  MarkdownChapters(ChapterSink& sink, const std::string& shown);
  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  // Ends the text; one that holds headings and nothing else is a BindFault naming shown.
  void Finish();

 private:
  void Line(std::string_view line) override;
  void LongLinePiece(std::string_view piece) override;
  void LongLineEnd() override;

  bool TakeMetadata(std::string_view line);
  void ReleaseHeld();
  void Heading(const std::string& title);
  void Text(std::string_view line);
  void EnsureChapter();

  ChapterSink& sink_;
  std::string shown_;
  LineReading lines_;
  bool chapterOpen_ = false;
  bool firstLine_ = true;
  bool inMetadata_ = false;
  std::vector<std::string> metadata_;
  std::string fence_;             // the open code fence ("```", "~~~~" ...); empty outside one
  bool inIndentedCode_ = false;
  bool previousBlank_ = true;
  bool afterListItem_ = false;    // the last text was in a list, whose lines may be indented
  bool holding_ = false;          // a line that an underline may make a heading
  std::string held_;
  bool inLongLine_ = false;
  long long textLines_ = 0, headings_ = 0;
};

}  // namespace bind
