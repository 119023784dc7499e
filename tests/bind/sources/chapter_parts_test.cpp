// Many chapters joined into parts: the measure of the first reading, balanced parts, part
// titles by the range they hold, and the joined text with each inner chapter's heading on a line of
// its own after a blank line.
#include "bind/sources/chapter_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "tests/bind/sources/recording_sink.h"

namespace {

// A source of chapters, read twice as the joining needs.
struct SourceChapter {
  std::string title;  // given to BeginChapter
  std::string text;
};

void Play(const std::vector<SourceChapter>& chapters, bind::ChapterSink& sink) {
  for (const SourceChapter& chapter : chapters) {
    sink.BeginChapter(chapter.title);
    sink.Write(chapter.text);
  }
}

std::vector<RecordedChapter> Joined(const std::vector<SourceChapter>& chapters, int parts) {
  bind::ChapterMeasure measure("novel.txt");
  Play(chapters, measure);
  RecordingSink sink;
  bind::PartJoiner joiner(sink, measure.Chapters(), parts);
  Play(chapters, joiner);
  return sink.chapters;
}

TEST(ChapterParts, BalancesConsecutiveChapters) {
  EXPECT_EQ(bind::PartStarts({10, 10, 10, 10}, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(bind::PartStarts({100, 1, 1, 1, 1, 100}, 3), (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(bind::PartStarts({5, 5, 5}, 20), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(bind::PartStarts({1, 1, 1, 1, 1, 1, 1}, 3), (std::vector<int>{0, 2, 5}));
  const std::vector<int> starts = bind::PartStarts(std::vector<long long>(135, 1000), 20);
  ASSERT_EQ(starts.size(), 20u);
  for (size_t part = 1; part < starts.size(); ++part) {
    const int size = starts[part] - starts[part - 1];
    EXPECT_TRUE(size == 6 || size == 7) << "part " << part << " holds " << size;
  }
}

TEST(ChapterParts, SharesPartsAmongInputs) {
  EXPECT_EQ(bind::ShareParts({1, 1, 3}, 20), (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(bind::ShareParts({1, 135, 1}, 20), (std::vector<int>{1, 18, 1}));
  EXPECT_EQ(bind::ShareParts({30, 10}, 20), (std::vector<int>{15, 5}));
  EXPECT_EQ(bind::ShareParts({40, 2}, 20), (std::vector<int>{19, 1}));
  EXPECT_EQ(bind::ShareParts({5, 5, 5}, 2), (std::vector<int>{1, 1, 1}));
}

// Parts are named by the range they hold, in words a reader knows.
TEST(ChapterParts, TitlesPartsByTheRangeTheyHold) {
  const std::vector<std::pair<bind::PartEnds, std::string>> cases = {
      {{"Chapter 3. The Old Man", "Chapter 9. The Storm"}, "Chapters 3 to 9"},
      {{"CHAPTER III", "CHAPTER IX. Home Again"}, "Chapters III to IX"},
      {{"I. Loomings", "III. The Spouter"}, "Chapters I to III"},
      {{"12. Pools", "14. Build outputs"}, "Chapters 12 to 14"},
      {{"Book 2: The Sea", "Book 4: The Shore"}, "Books 2 to 4"},
      {{"CHAPTER ONE", "CHAPTER TWENTY-ONE. Home"}, "Chapters One to Twenty-one"},
      {{"One Day", "Two Days"}, "One Day - Two Days"},
      {{"Chapter 9", "Chapter Ten"}, "Chapter 9 - Chapter Ten"},
      {{"Santi Parva Section 1", "Santi Parva Section 8"}, "Santi Parva Sections 1 to 8"},
      {{"santi parva", "santi parva adhyaya"}, "Santi Parva"},
      {{"The Ninja build system", "Philosophical overview"}, "The Ninja build - Philosophical"},
      {{"I", "CHAPTER II. A Very Long Title Indeed"}, "I - CHAPTER II. A Very Long Title"},
      {{"Chapter 3", "Epilogue"}, "Chapter 3 - Epilogue"},
      {{"THE LONG HARBOUR", "CHAPTER III. The Gull Rope"}, "THE LONG HARBOUR - CHAPTER III"},
      {{"Copyright (c) The Regents of the University", "", true}, "Copyright (c) The Regents of the"},
      {{"", ""}, "Part 16"},
      // Where a side would keep too little to be told, the first alone.
      {{"Why are floating-point calculations so inaccurate?", "Why are Python strings immutable?"},
       "Why are floating-point calculations"},
      {{"Why does Python use indentation for grouping?", "Why am I getting strange results with simple sums?"},
       "Why does Python use indentation for"},
  };
  std::vector<bind::PartEnds> parts;
  for (const auto& [ends, title] : cases) parts.push_back(ends);
  const std::vector<std::string> titles = bind::PartTitles(parts);
  ASSERT_EQ(titles.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(titles[k], cases[k].second) << cases[k].first.first << " / " << cases[k].first.last;
    EXPECT_LE(titles[k].size(), 35u);
  }
}

// A table of contents or a navigation page names no part.
TEST(ChapterParts, NavigationPagesNameNoPart) {
  const std::vector<SourceChapter> chapters = {
      {"Table of Contents", "- One\n- Two\n"}, {"CHAPTER I", "Dust.\n"}, {"CHAPTER II", "Beer.\n"},
      {"Navigation", "Next\n"},
  };
  const std::vector<RecordedChapter> joined = Joined(chapters, 1);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined.front().title, "Chapters I to II");
  // Measured as an EPUB is, from its own headings: an image's alt text names nothing.
  std::vector<bind::MeasuredChapter> measured(4, {"[image: full-screen image of Thomas]", 10, true, false, true});
  measured[3].title = "The End";
  RecordingSink sink;
  bind::PartJoiner joiner(sink, measured, 2);
  Play({{"", "a\n"}, {"", "b\n"}, {"", "c\n"}, {"", "d\n"}}, joiner);
  ASSERT_EQ(sink.chapters.size(), 2u);
  EXPECT_EQ(sink.chapters[0].title, "Part 1");
  EXPECT_EQ(sink.chapters[1].title, "The End");
}

// A title that repeats what the chapter starts with is not written again inside a part;
// an image's alt text is no title.
TEST(ChapterParts, AHeadingTheTextHoldsIsWrittenOnce) {
  const std::vector<SourceChapter> chapters = {
      {"CHAPTER I. The Road", "CHAPTER I.\nThe Road\n\nDust.\n"},
      {"CHAPTER II. The Inn", "CHAPTER II.\nThe Inn\n\nBeer.\n"},
      {"", "[image: full-screen image of Thomas]\n\nThomas Comes Home\n\nRain.\n"},
      {"", "[image: a map]\nThe Map\n"},
  };
  const std::vector<RecordedChapter> expected = {
      {"Chapters I to II", "CHAPTER I.\nThe Road\n\nDust.\n\nCHAPTER II.\nThe Inn\n\nBeer.\n"},
      {"Thomas Comes Home - The Map",
       "[image: full-screen image of Thomas]\n\nThomas Comes Home\n\nRain.\n\n[image: a map]\nThe Map\n"},
  };
  EXPECT_EQ(Joined(chapters, 2), expected);
}

TEST(ChapterParts, JoinsChaptersIntoParts) {
  const std::vector<SourceChapter> chapters = {
      {"", "I. One\n\nText one.\n"},
      {"Given Two", "Two's text, no heading.\n\n"},
      {"", "\n\n"},  // blank only: left out
      {"III. Three", "III. Three\ntext"},
      {"", "IV. Four\n"},
  };
  const std::vector<RecordedChapter> expected = {
      {"I. One - Given Two", "I. One\n\nText one.\n\nGiven Two\nTwo's text, no heading.\n\n"},
      {"Chapters III to IV", "III. Three\ntext\n\nIV. Four\n"},
  };
  EXPECT_EQ(Joined(chapters, 2), expected);
}

TEST(ChapterParts, FewChaptersPassAsTheyAre) {
  const std::vector<SourceChapter> chapters = {{"", "a\n"}, {"B", "b\n"}};
  EXPECT_EQ(Joined(chapters, 20), (std::vector<RecordedChapter>{{"a", "a\n"}, {"B", "b\n"}}));
}

TEST(ChapterParts, MeasuresFirstLinesAndLengths) {
  bind::ChapterMeasure measure("x");
  Play({{"", "\n   The   First  Line \nmore"}, {"Title", "Other\n"}, {"", " \n"}}, measure);
  ASSERT_EQ(measure.Chapters().size(), 3u);
  EXPECT_EQ(measure.Chapters()[0].title, "The First Line");
  EXPECT_TRUE(measure.Chapters()[0].headingWritten);
  EXPECT_EQ(measure.Chapters()[0].bytes, 27);
  EXPECT_EQ(measure.Chapters()[1].title, "Title");
  EXPECT_FALSE(measure.Chapters()[1].headingWritten);
  EXPECT_FALSE(measure.Chapters()[2].holdsText);
  EXPECT_EQ(measure.Count(), 2);
}

}  // namespace
