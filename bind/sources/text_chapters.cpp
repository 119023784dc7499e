#include "bind/sources/text_chapters.h"

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t LongestSubtitle = 60;
constexpr size_t LongestFrontTitle = 100;
constexpr size_t LicenceHeaderBytes = 64 * 1024;  // where a licence header's end is looked for
constexpr size_t LicenceHeaderLines = 1000;

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\f\v") == std::string_view::npos; }

std::string_view Trimmed(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

bool IsMarker(std::string_view line, std::string_view words) {
  line = Trimmed(line);
  if (!line.starts_with("***")) return false;
  line.remove_prefix(3);
  return Trimmed(line).starts_with(words);
}

// Whether text is ASCII or valid UTF-8, as title lines must be.
bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    const size_t length = byte < 0x80 ? 1 : byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

}  // namespace

TextChapters::TextChapters(ChapterSink& sink, const TextSplitting& splitting, const std::string& shown)
    : sink_(sink), shown_(shown), expression_(splitting.splitAt), lines_(*this),
      licence_(splitting.keepAll ? Licence::None : Licence::Looking) {
  if (!splitting.splitAt.empty()) {
    pattern_ = std::make_unique<HeadingPattern>(splitting.splitAt);
  } else if (splitting.split) {
    pattern_ = std::make_unique<HeadingPattern>();
  }
}

void TextChapters::Line(std::string_view line) {
  switch (licence_) {
    case Licence::None:
      Split(line);
      return;
    case Licence::Inside:
      if (IsMarker(line, "END OF")) licence_ = Licence::After;
      else Split(line);
      return;
    case Licence::After:
      return;
    case Licence::Looking:
      break;
  }
  if (IsMarker(line, "START OF")) {
    SuggestHeaderTitle();
    header_.clear();
    licence_ = Licence::Inside;
    return;
  }
  header_.emplace_back(line);
  headerBytes_ += line.size();
  if (headerBytes_ > LicenceHeaderBytes || header_.size() > LicenceHeaderLines) ReleaseHeader();
}

// A licence header names the book on its "Title:" and "Author:" lines: they give the
// title box, before any title the text itself may suggest.
void TextChapters::SuggestHeaderTitle() {
  std::string title, author;
  for (const std::string& line : header_) {
    const std::string_view text = Trimmed(line);
    if (title.empty() && text.starts_with("Title:")) title = SqueezeBlanks(text.substr(6));
    if (author.empty() && text.starts_with("Author:")) author = SqueezeBlanks(text.substr(7));
  }
  if ((title.empty() && author.empty()) || !IsUtf8(title) || !IsUtf8(author)) return;
  sink_.SuggestTitleLines(TitleBoxText(title, author));
  titleSuggested_ = true;
}

// No licence header after all: the lines held are text.
void TextChapters::ReleaseHeader() {
  licence_ = Licence::None;
  std::vector<std::string> held;
  held.swap(header_);
  for (const std::string& line : held) Split(line);
}

void TextChapters::LongLinePiece(std::string_view piece) {
  if (licence_ == Licence::Looking) ReleaseHeader();
  if (licence_ == Licence::After) return;
  if (!inLongLine_) StartLongLine();
  inLongLine_ = true;
  sink_.WritePlain(piece);
}

void TextChapters::LongLineEnd() {
  if (!inLongLine_) return;
  inLongLine_ = false;
  sink_.WritePlain("\n");
  previousBlank_ = false;
}

// A line longer than any heading: text, after what is held is settled.
void TextChapters::StartLongLine() {
  if (held_ != HeldState::Nothing) {
    if (pattern_->NeedsBlankLines()) ReleaseHeld();
    else ConfirmHeading(held_ == HeldState::Subtitle);
  }
  ++textLines_;
  StartText();
  if (!chapterOpen_) OpenFront();
}

void TextChapters::Split(std::string_view line) {
  if (pattern_ == nullptr) {
    if (!chapterOpen_) OpenChapter("");
    Write(line);
    return;
  }
  const bool blank = IsBlank(line);
  const bool alone = !pattern_->NeedsBlankLines();
  switch (held_) {
    case HeldState::Nothing:
      if (!blank && (alone || previousBlank_) && pattern_->Matches(line)) {
        heading_ = line;
        held_ = HeldState::Heading;
        previousBlank_ = false;
        return;
      }
      Body(line);
      previousBlank_ = blank;
      return;
    case HeldState::Heading:
      if (blank) {
        ConfirmHeading(false);
        break;
      }
      if (alone && pattern_->Matches(line)) {
        ConfirmHeading(false);
        Split(line);
        return;
      }
      if (Trimmed(line).size() <= LongestSubtitle) {
        subtitle_ = line;
        held_ = HeldState::Subtitle;
        return;
      }
      if (alone) ConfirmHeading(false);
      else ReleaseHeld();
      break;
    case HeldState::Subtitle:
      if (blank) {
        ConfirmHeading(true);
        break;
      }
      if (alone) {
        const std::string subtitle = subtitle_;
        ConfirmHeading(false);
        Split(subtitle);
        Split(line);
        return;
      }
      ReleaseHeld();
      break;
  }
  Body(line);
  previousBlank_ = blank;
}

void TextChapters::ConfirmHeading(bool withSubtitle) {
  if (pending_) ReleasePending();
  std::string title = SqueezeBlanks(heading_);
  pendingLines_ = {heading_};
  if (withSubtitle) {
    const std::string subtitle = SqueezeBlanks(subtitle_);
    const bool punctuated = !title.empty() && std::string_view(".:-").find(title.back()) != std::string_view::npos;
    title += (punctuated || title.ends_with("\xE2\x80\x94") ? " " : ". ") + subtitle;
    pendingLines_.push_back(subtitle_);
  }
  pendingTitle_ = title;
  pending_ = true;
  pendingBlanks_ = 0;
  held_ = HeldState::Nothing;
  ++headingLines_;
}

// The held heading (and subtitle) did not stand alone: they are text.
void TextChapters::ReleaseHeld() {
  const HeldState held = held_;
  held_ = HeldState::Nothing;
  Body(heading_);
  if (held == HeldState::Subtitle) Body(subtitle_);
}

// A heading with no text before the next heading, or the end: a line of a table of
// contents, or a closing word; it stays text where it stands.
void TextChapters::ReleasePending() {
  pending_ = false;
  std::vector<std::string> lines;
  lines.swap(pendingLines_);
  for (const std::string& line : lines) Text(line);
  for (; pendingBlanks_ > 0; --pendingBlanks_) Text("");
}

void TextChapters::Body(std::string_view line) {
  if (IsBlank(line)) {
    if (pending_) ++pendingBlanks_;
    else Text(line);
    return;
  }
  ++textLines_;
  StartText();
  Text(line);
}

// Text follows: a heading waiting for it begins its chapter.
void TextChapters::StartText() {
  if (!pending_) return;
  pending_ = false;
  OpenChapter(pendingTitle_);
  for (const std::string& line : pendingLines_) Write(line);
  for (; pendingBlanks_ > 0; --pendingBlanks_) Write("");
  pendingLines_.clear();
}

void TextChapters::Text(std::string_view line) {
  if (chapterOpen_) {
    Write(line);
    return;
  }
  if (IsBlank(line)) {
    if (frontHasTitle_) ++frontBlanks_;
    return;
  }
  if (!frontHasTitle_ && line.size() <= LongestFrontTitle) {
    frontTitle_ = line;
    frontHasTitle_ = true;
    return;
  }
  OpenFront();
  Write(line);
}

// The text before the first heading holds more than a title: it is a chapter.
void TextChapters::OpenFront() {
  const bool hadTitle = frontHasTitle_;
  frontHasTitle_ = false;
  OpenChapter("");
  if (hadTitle) Write(frontTitle_);
  for (; frontBlanks_ > 0; --frontBlanks_) Write("");
}

void TextChapters::OpenChapter(const std::string& title) {
  if (frontHasTitle_) {  // the text before the first chapter was only a title: the book's
    frontHasTitle_ = false;
    const std::string bookTitle = SqueezeBlanks(frontTitle_);
    if (IsUtf8(bookTitle) && !titleSuggested_) sink_.SuggestTitleLines({bookTitle});
  }
  // A title in another encoding than UTF-8 is left to the writer, which takes the
  // chapter's first line (the heading) in the text's own encoding.
  sink_.BeginChapter(IsUtf8(title) ? title : "");
  chapterOpen_ = true;
}

void TextChapters::Write(std::string_view line) {
  sink_.WritePlain(line);
  sink_.WritePlain("\n");
}

void TextChapters::Finish() {
  lines_.Finish();
  if (licence_ == Licence::Looking) ReleaseHeader();
  if (held_ == HeldState::Subtitle && !pattern_->NeedsBlankLines()) {
    // No blank line after the line below a named heading: text, not a subtitle.
    const std::string subtitle = subtitle_;
    ConfirmHeading(false);
    Body(subtitle);
  } else if (held_ != HeldState::Nothing) {
    ConfirmHeading(held_ == HeldState::Subtitle);
  }
  if (pending_) ReleasePending();
  if (!chapterOpen_ && frontHasTitle_) OpenFront();
  if (pattern_ == nullptr || pattern_->NeedsBlankLines()) return;
  if (headingLines_ == 0) throw BindFault{shown_ + ": --split-at '" + expression_ + "' matches no line"};
  if (textLines_ == 0) throw BindFault{shown_ + ": --split-at '" + expression_ + "' matches every line"};
}

}  // namespace bind
