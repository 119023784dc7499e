#pragma once
// A plain text that holds many chapters, split at its headings as it streams by: the
// usual headings standing alone between blank lines (--split), or the lines an extended
// regular expression matches (--split-at). A heading's title is the heading and, when the
// line right after it is a short one followed by a blank line, that subtitle too. A
// heading with no text before the next one (a line of a table of contents) stays text.
// The text before the first chapter is a chapter of its own only if it holds more than
// blank lines and a title (which then becomes the book's title line). A Project Gutenberg
// text's licence header and footer (up to its "*** START OF" line, from its "*** END OF"
// line) are left out unless all is to be kept.
// The text's bytes are passed on as they are (WritePlain), so any encoding that keeps
// ASCII as ASCII (UTF-8, Latin-1, code page 437) splits alike.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/chapter_headings.h"
#include "bind/sources/chapter_sink.h"
#include "bind/sources/line_reading.h"

namespace bind {

struct TextSplitting {
  bool split = false;          // at the usual headings
  std::string splitAt;         // at the lines this expression matches; wins over split
  bool keepAll = false;        // keep a Project Gutenberg header and footer
};

class TextChapters final : private LineHandler {
 public:
  // An expression that does not compile is a BindFault.
  TextChapters(ChapterSink& sink, const TextSplitting& splitting, const std::string& shown);
  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  // Ends the text. An expression that matched no line, or every line, is a BindFault
  // naming shown.
  void Finish();

 private:
  void Line(std::string_view line) override;
  void LongLinePiece(std::string_view piece) override;
  void LongLineEnd() override;

  void ReleaseHeader();
  void SuggestHeaderTitle();
  void StartLongLine();
  void Split(std::string_view line);
  void ConfirmHeading(bool withSubtitle);
  void ReleaseHeld();
  void ReleasePending();
  void Body(std::string_view line);
  void StartText();
  void Text(std::string_view line);
  void OpenFront();
  void OpenChapter(const std::string& title);
  void Write(std::string_view line);

  enum class Licence { Looking, Inside, After, None };
  enum class HeldState { Nothing, Heading, Subtitle };

  ChapterSink& sink_;
  std::string shown_;
  std::string expression_;
  std::unique_ptr<HeadingPattern> pattern_;  // null: no splitting
  LineReading lines_;

  Licence licence_;
  std::vector<std::string> header_;     // lines held while a licence header may still come
  size_t headerBytes_ = 0;

  bool previousBlank_ = true;
  HeldState held_ = HeldState::Nothing;
  std::string heading_, subtitle_;
  // A confirmed heading waiting for its first line of text, with the blank lines after it.
  bool pending_ = false;
  std::string pendingTitle_;
  std::vector<std::string> pendingLines_;
  int pendingBlanks_ = 0;

  bool chapterOpen_ = false;
  // The text before the first chapter: its blank lines and first line are held until it
  // proves to be more than a title.
  int frontBlanks_ = 0;
  std::string frontTitle_;
  bool frontHasTitle_ = false;
  bool titleSuggested_ = false;  // the licence header named the book

  bool inLongLine_ = false;
  long long headingLines_ = 0, textLines_ = 0;
};

}  // namespace bind
