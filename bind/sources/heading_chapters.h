#pragma once
// The chapters of a document split at its headings, as the HTML and Markdown renderers
// make them: the text before the first heading is a chapter of its own when it holds
// anything, and a heading's text, captured as it comes, titles the chapter it begins and is
// its first line. Text before the first heading that is only images, links or marks without
// letters (a row of badges) is no chapter of its own: the heading titles the chapter it is in.
#include <string>
#include <string_view>

#include "bind/sources/chapter_sink.h"
#include "bind/sources/text_layout.h"

namespace bind {

constexpr size_t CaptureLimit = 1024;  // bytes of a heading kept for a title

class HeadingChapters {
 public:
  // chapterOpen: the caller has begun the chapter the text goes to.
  HeadingChapters(ChapterSink& sink, TextLayout& layout, bool chapterOpen)
      : sink_(sink), layout_(layout), chapterOpen_(chapterOpen) {}

  // Text is coming: a chapter is begun if none is. mere: the text is an image's, or has
  // no letter or digit in it.
  void EnsureChapter(bool mere = false);
  // Text inside a link from now on, until it is left.
  void EnterLink() { ++links_; }
  void LeaveLink() { links_ = links_ > 0 ? links_ - 1 : 0; }
  // A heading that begins a chapter: its text is captured from now on.
  void StartHeading();
  bool Capturing() const { return capturing_; }
  // Text of the heading; past CaptureLimit bytes the chapter begins, the rest is text.
  void Capture(std::string_view text);
  // The heading ends: a chapter titled by it begins, unless it held no text.
  void EndHeading();
  // The chapters begun at headings.
  long long Headings() const { return headings_; }

 private:
  ChapterSink& sink_;
  TextLayout& layout_;
  bool chapterOpen_;
  bool openedHere_ = false;     // the chapter before the first heading was begun here
  bool prefaceHasText_ = false;  // ... and holds more than images, links and marks
  int links_ = 0;
  bool capturing_ = false;
  std::string heading_;
  long long headings_ = 0;
};

}  // namespace bind
