/*
 * Splits text into chapters at headings: a heading's pieces are gathered by Capture, and
 * EndHeading either titles the chapter already open or begins a new one.
 */
#include "bind/sources/heading_chapters.h"

#include <algorithm>

#include "bind/sources/title_lines.h"

namespace bind {

namespace {

void OpenChapter(ChapterSink& sink, TextLayout& layout, const std::string& title) {
  // Flushed first, so that text the layout still holds goes to the sink before the next chapter
  // begins.
  layout.Flush();
  sink.BeginChapter(title);
  layout.StartChapter();
}

}  // namespace

void HeadingChapters::EnsureChapter(bool mere) {
  if (headings_ == 0 && !mere && links_ == 0) prefaceHasText_ = true;
  if (chapterOpen_) return;
  OpenChapter(sink_, layout_, "");
  chapterOpen_ = true;
  openedHere_ = headings_ == 0;
}

void HeadingChapters::StartHeading() {
  capturing_ = true;
  heading_.clear();
}

void HeadingChapters::Capture(std::string_view text) {
  heading_.append(text.substr(0, CaptureLimit - std::min(heading_.size(), CaptureLimit)));
  if (heading_.size() >= CaptureLimit) EndHeading();
}

void HeadingChapters::EndHeading() {
  capturing_ = false;
  const std::string heading = SqueezeBlanks(heading_);
  heading_.clear();
  if (heading.empty()) return;
  const std::string title = CleanTitle(heading);
  // The count goes up ahead of the other tests, so only the first heading that holds text can
  // title the chapter EnsureChapter began.
  if (headings_++ == 0 && openedHere_ && !prefaceHasText_ && MayTitleAChapter(title) && !IsNavigationTitle(title)) {
    layout_.RequestBreak(Break::BlankLine);  // after the badges, in the chapter they began
    sink_.TitleChapter(heading);
  } else {
    OpenChapter(sink_, layout_, heading);
  }
  chapterOpen_ = true;
  layout_.SetMarker("");  // a heading line carries no list marker
  layout_.AddText(heading);
}

}  // namespace bind
