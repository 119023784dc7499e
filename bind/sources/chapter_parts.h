#pragma once
// A source with more chapters than a book holds, joined into parts: consecutive chapters
// of about equal length together, each part titled after the chapters it holds
// ("Chapters 1 to 3"), and each chapter inside a part after a blank line,
// with its heading on a line of its own. It takes two readings of the source: the first
// measures the chapters, the second writes them joined.
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/chapter_sink.h"

namespace bind {

constexpr int MostChaptersMeasured = 20000;  // more is refused: the titles alone would fill memory

struct MeasuredChapter {
  std::string title;          // as given, or else its first line that may title it; squeezed,
                              // cut to 80 characters; empty when there is none
  long long bytes = 0;        // of its text
  bool holdsText = false;     // a chapter of blank lines is left out of the book
  bool titledByText = false;  // its title is a line of its text, not the source's
  bool headingWritten = false;  // its text starts with its title (or its title is its first line,
                                // or the title starts with that line)
};

// The first reading: a sink that measures each chapter and writes nothing.
class ChapterMeasure final : public ChapterSink {
 public:
  explicit ChapterMeasure(std::string shown) : shown_(std::move(shown)) {}
  void SuggestTitleLines(const std::vector<std::string>&) override {}
  void BeginChapter(std::string_view title) override;
  void TitleChapter(std::string_view title) override;
  void Write(std::string_view text) override;
  void WritePlain(std::string_view bytes) override;
  void WriteFixed(std::string_view line) override;
  // The chapters, those that hold no text included (they are counted alike by the joiner).
  const std::vector<MeasuredChapter>& Chapters() const { return chapters_; }
  // How many hold text.
  int Count() const;

 private:
  void Take(std::string_view text);
  void EndFirstLine();

  std::string shown_;
  std::vector<MeasuredChapter> chapters_;
  bool lookingForFirstLine_ = false;
  int linesLookedAt_ = 0;
  std::string firstLine_;
};

// How many of the chapters hold text.
int CountWithText(const std::vector<MeasuredChapter>& chapters);

// The first chapter (a number among those that hold text) of each of at most `parts`
// parts, their lengths as even as consecutive chapters allow.
std::vector<int> PartStarts(const std::vector<long long>& lengths, int parts);

// How many parts each input gets when its chapters (counts, each at least 1) are more than
// the book's `parts` in all: shares as even to the chapters as whole parts allow, each at
// least 1 and at most the input's chapters. Parts never span two inputs.
std::vector<int> ShareParts(const std::vector<int>& counts, int parts);

// A part's first and last chapter's titles (either may be empty); single when they are
// one chapter.
struct PartEnds {
  std::string first, last;
  bool single = false;
};

// The parts' menu titles, at most 35 characters each, cut before a word: numbered
// headings give their range ("Chapters 3 to 9", "Chapters III to IX"), chapters of one
// named section its name ("Santi Parva"; the menu numbers such parts), others "first -
// last"; a part without titles is "Part N".
std::vector<std::string> PartTitles(const std::vector<PartEnds>& parts);

// The second reading: passes the source on to sink with its chapters joined into at most
// `parts` parts, as the measure of the first reading says.
class PartJoiner final : public ChapterSink {
 public:
  PartJoiner(ChapterSink& sink, const std::vector<MeasuredChapter>& chapters, int parts);
  void SuggestTitleLines(const std::vector<std::string>& lines) override { sink_.SuggestTitleLines(lines); }
  void BeginChapter(std::string_view title) override;
  void Write(std::string_view text) override;
  void WritePlain(std::string_view bytes) override;
  void WriteFixed(std::string_view line) override;

 private:
  void Track(std::string_view text);

  ChapterSink& sink_;
  const std::vector<MeasuredChapter>& chapters_;
  std::vector<std::string> partTitles_;  // for each chapter that starts a part; empty otherwise
  std::vector<bool> startsPart_;
  int chapter_ = -1;                     // the chapter of the source being read
  bool passing_ = false;                 // the chapter holds text and is written
  bool firstNamed_ = false;              // the first chapter's title was passed on
  bool atLineStart_ = true;
  bool lineHasText_ = false;
  bool lastLineBlank_ = true;
};

}  // namespace bind
