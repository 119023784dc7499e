// Plain texts split into chapters at their headings: the usual headings and what they
// must not catch, subtitles, a table of contents, the text before the first chapter, a
// Project Gutenberg licence, --split-at and its faults, and lines longer than any heading.
#include "bind/sources/text_chapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/chapter_headings.h"
#include "tests/bind/sources/recording_sink.h"

namespace {

using bind::TextSplitting;

// With split off, the expression alone picks the headings, so these cases show --split-at working
// without the usual pattern.
TextSplitting SplitAt(const std::string& expression) { return {.split = false, .splitAt = expression, .keepAll = false}; }

// What one run left behind: the sink's record, and the message of the fault that stopped it, or an
// empty fault when it reached its end.
struct Split {
  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
  std::string fault;
  // Counts only what came through Write; bytes given to WritePlain are not in it.
  size_t textBytes = 0;
};

// Runs text through a new TextChapters in pieces of at most pieceSize bytes. pieceSize must not be
// 0, or the loop below would never advance.
Split SplitText(const std::string& text, const TextSplitting& splitting, size_t pieceSize = 1 << 20) {
  // Declared outside the try, so it outlives the TextChapters that writes to it and can still be
  // read after a fault.
  RecordingSink sink;
  Split split;
  try {
    // Built inside the try, so a fault thrown while the expression is taken in is caught like one
    // from Feed or Finish.
    bind::TextChapters chapters(sink, splitting, "novel.txt");
    // substr shortens the last piece: 7 bytes in pieces of 3 go in as 3, 3 and 1. Empty text feeds
    // nothing and goes straight to Finish.
    for (size_t at = 0; at < text.size(); at += pieceSize) chapters.Feed(std::string_view(text).substr(at, pieceSize));
    // Has to be inside the try too: that an expression matches no line is known only once the
    // whole text has been seen.
    chapters.Finish();
  } catch (const bind::BindFault& fault) {
    split.fault = fault.message;
  }
  split.titleLines = sink.titleLines;
  split.chapters = sink.chapters;
  split.textBytes = sink.textBytes;
  return split;
}

TEST(ChapterHeadings, KnowsTheUsualHeadings) {
  const bind::HeadingPattern usual;
  // The number may be Roman, Arabic or spelled out, and an epilogue needs none. No-break, em, thin
  // and ideographic spaces count as blanks, both before the heading and inside it.
  for (const char* line : {"CHAPTER I", "Chapter 12", "BOOK II", "PART ONE", "ACT III", "  CHAPTER XLII.  ",
                           "Chapter 7. The Storm", "CHAPTER IV\xE2\x80\x94THE END", "Part Twenty-One", "BOOK THE FIRST",
                           "Chapter ninety", "EPILOGUE", "Volume 2: Winter", "SCENE iv", "Chapter\u00A01.\u00A0Tutorials",
                           "\u2003\u2003CHAPTER\u2009II", "Part\u202FOne", "\u3000ACT\u00A0IV"})
    EXPECT_TRUE(usual.Matches(line)) << line;
  // Near misses: a lower-case keyword, a keyword with no number after it, one run together with
  // its number, or one that does not come first on the line.
  for (const char* line : {"chapter one", "CHAPTER", "Part of the plan", "Chapters 1 to 3", "Chapter Ideas",
                           "The CHAPTER I", "PARTONE", "BOOK", "", "Chapter\u00A0Ideas", "\u00A0BOOK"})
    EXPECT_FALSE(usual.Matches(line)) << line;
}

struct SplitCase {
  const char* name;
  std::string text;
  TextSplitting splitting;
  // Expected titles and texts. A chapter's text still begins with its heading line, and line ends
  // come out as \n: "Text.\r\nMore.\r" gives "Text.\nMore.\n".
  std::vector<RecordedChapter> chapters;
  // Empty unless a case sets it, and compared in each case, so an unexpected title suggestion
  // fails the test.
  std::vector<std::string> titleLines = {};
};

// A usual heading counts only with a blank line or the start of the text above it. One line
// directly below, then a blank one, is its subtitle: "Chapter 2" over "The  Pool" gives the title
// "Chapter 2. The Pool", with a full stop added and blanks joined, while the text keeps both
// spaces. Two lines below, as after "CHAPTER II\nis what we read", make it ordinary text.
TEST(TextChapters, SplitsAtHeadings) {
  const TextSplitting usual{.split = true, .splitAt = "", .keepAll = false};
  // In the table of contents, headings follow each other with no text between, so the listed pair
  // stays in the untitled front matter and only the second pair begins chapters. The nested
  // repetition case ends 4000 letters with "!", where a backtracking matcher would try
  // exponentially many ways; there "..a" also matches three bytes, the two of one accented letter
  // and an "a".
  const std::vector<SplitCase> cases = {
      {"no splitting: one chapter as it is",
       "\nCHAPTER I\n\nText.\r\nMore.\r", {}, {{"", "\nCHAPTER I\n\nText.\nMore.\n"}}},
      {"usual headings, a title only before them",
       "  THE  NOVEL \n\n\nCHAPTER I\n\nOne.\n\nCHAPTER II\n\nTwo.\n", usual,
       {{"CHAPTER I", "CHAPTER I\n\nOne.\n\n"}, {"CHAPTER II", "CHAPTER II\n\nTwo.\n"}}, {"THE NOVEL"}},
      {"a subtitle right after its heading",
       "CHAPTER I.\nDown the Hole\n\nText.\n\nChapter 2\nThe  Pool\n\nMore.\n", usual,
       {{"CHAPTER I. Down the Hole", "CHAPTER I.\nDown the Hole\n\nText.\n\n"},
        {"Chapter 2. The Pool", "Chapter 2\nThe  Pool\n\nMore.\n"}}},
      {"not standing alone: text",
       "Words before.\nCHAPTER I\n\nText.\n\nCHAPTER II\nis what we read\nnext, said he.\n", usual,
       {{"", "Words before.\nCHAPTER I\n\nText.\n\nCHAPTER II\nis what we read\nnext, said he.\n"}}},
      {"front matter with more than a title, and a table of contents",
       "The Title\n\nContents\n\nCHAPTER 1. Arrival\n\nCHAPTER 2. Departure\n\n\nCHAPTER 1. Arrival\n\nWe came.\n\n"
       "CHAPTER 2. Departure\n\nWe went.\n\nTHE END\n",
       usual,
       {{"", "The Title\n\nContents\n\nCHAPTER 1. Arrival\n\nCHAPTER 2. Departure\n\n\n"},
        {"CHAPTER 1. Arrival", "CHAPTER 1. Arrival\n\nWe came.\n\n"},
        {"CHAPTER 2. Departure", "CHAPTER 2. Departure\n\nWe went.\n\nTHE END\n"}}},
      {"a closing heading stays with the last chapter",
       "PART ONE\n\nText.\n\nEPILOGUE\n", usual, {{"PART ONE", "PART ONE\n\nText.\n\nEPILOGUE\n"}}},
      {"a heading not in UTF-8 is left to the writer, which takes the first line",
       "CHAPTER I. Caf\xe9\n\nText.\n", usual, {{"", "CHAPTER I. Caf\xe9\n\nText.\n"}}},
      {"no heading: one chapter", "Just text.\n\nMore text.\n", usual, {{"", "Just text.\n\nMore text.\n"}}},
      {"a Project Gutenberg licence left out",
       "The Project Gutenberg eBook of Tides\n\nLicence words.\n\n*** START OF THE PROJECT GUTENBERG EBOOK TIDES ***\n\n"
       "TIDES\n\nCHAPTER I\n\nWater.\n\n*** END OF THE PROJECT GUTENBERG EBOOK TIDES ***\n\nMore licence.\n",
       usual, {{"CHAPTER I", "CHAPTER I\n\nWater.\n\n"}}, {"TIDES"}},
      {"a Project Gutenberg header's title and author fill the title box",
       "The Project Gutenberg eBook of Tides\r\n\r\nTitle: Tides of the  Northern Sea\r\n\r\nAuthor: Ada Quill\r\n\r\n"
       "*** START OF THE PROJECT GUTENBERG EBOOK TIDES ***\r\n\r\nTIDES\r\n\r\nCHAPTER I\r\n\r\nWater.\r\n",
       usual, {{"CHAPTER I", "CHAPTER I\n\nWater.\n"}}, {"Tides of the Northern Sea", "", "Ada Quill"}},
      {"a Project Gutenberg licence kept",
       "Licence.\n*** START OF THIS PROJECT GUTENBERG EBOOK X ***\nText.\n*** END OF THIS PROJECT GUTENBERG EBOOK X ***\n",
       {.split = false, .splitAt = "", .keepAll = true},
       {{"", "Licence.\n*** START OF THIS PROJECT GUTENBERG EBOOK X ***\nText.\n*** END OF THIS PROJECT GUTENBERG EBOOK X ***\n"}}},
      {"an END marker without a START one is text",
       "Text.\n*** END OF IT ***\nMore.\n", {}, {{"", "Text.\n*** END OF IT ***\nMore.\n"}}},
      {"--split-at names the headings, blank lines or not",
       "Intro text\nmore intro\n== One ==\nfirst\n== Two ==\nSub\n\nsecond\n", SplitAt("== [A-Za-z]+ =="),
       {{"", "Intro text\nmore intro\n"}, {"== One ==", "== One ==\nfirst\n"}, {"== Two ==. Sub", "== Two ==\nSub\n\nsecond\n"}}},
      {"--split-at: the line below the last heading, with no blank line after it, is text",
       "== A ==\nx\n", SplitAt("== [A-Z] =="), {{"== A ==", "== A ==\nx\n"}}},
      {"--split-at matches whole lines only", "x== One ==\nfirst\n== One ==\n\nsecond\n", SplitAt("== [A-Za-z]+ =="),
       {{"", "x== One ==\nfirst\n"}, {"== One ==", "== One ==\n\nsecond\n"}}},
      {"--split-at: nested repetition, and bytes as characters",
       "aaaa\n\n" + std::string(4000, 'a') + "!\n\xC3\xA9" "a\n\ntext\n", SplitAt("(a+)+$|..a"),
       {{"aaaa", "aaaa\n\n" + std::string(4000, 'a') + "!\n"}, {"\xC3\xA9" "a", "\xC3\xA9" "a\n\ntext\n"}}},
  };
  for (const SplitCase& test : cases) {
    // The result must not depend on where the input is cut. Pieces of one byte part each \r from
    // its \n and split every multi-byte character and marker.
    for (size_t pieceSize : {size_t{1} << 20, size_t{1}, size_t{3}}) {
      const Split split = SplitText(test.text, test.splitting, pieceSize);
      EXPECT_EQ(split.fault, "") << test.name;
      EXPECT_EQ(split.chapters, test.chapters) << test.name << ", pieces of " << pieceSize;
      EXPECT_EQ(split.titleLines, test.titleLines) << test.name;
      // Only Write adds to textBytes, so zero shows that the chapters' text came through
      // WritePlain.
      EXPECT_EQ(split.textBytes, 0u) << test.name << ": the text's bytes go on as the file's own";
    }
  }
}

// Faults that depend on the text begin with the file's name; those in the expression itself do
// not. ".*[a-z].*" is said to match every line although the input has a blank one, so blank lines
// are left out of that judgement.
TEST(TextChapters, RefusesExpressionsThatSplitNothingOrEverything) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"^Z+$", "novel.txt: --split-at '^Z+$' matches no line"},
      {".*[a-z].*", "novel.txt: --split-at '.*[a-z].*' matches every line"},
      {"a(b", "--split-at 'a(b': not a valid regular expression (a ( without its ))"},
      {"(.*)(.*)(.*)(.*)(.*)\\5x",
       "--split-at '(.*)(.*)(.*)(.*)(.*)\\5x': back-references (\\5) are not supported: matching them can take time "
       "beyond any bound"},
  };
  for (const auto& [expression, fault] : cases)
    EXPECT_EQ(SplitText("one\n\ntwo\nthree\n", SplitAt(expression)).fault, fault) << expression;
}

TEST(TextChapters, ALineLongerThanAnyHeadingPassesInPieces) {
  // Three times the limit, so the line passes it however the pieces of 1000 bytes fall.
  const std::string longLine(3 * bind::LineLimit, 'w');
  // "CHAPTER II" has the long line directly above it and nothing after it, so it begins no chapter
  // and one is expected.
  const Split split = SplitText("CHAPTER I\n\n" + longLine + "\nCHAPTER II\n", {.split = true, .splitAt = "", .keepAll = false}, 1000);
  // ASSERT, because the next line indexes the first chapter and must not run when there is none.
  ASSERT_EQ(split.chapters.size(), 1u);
  // Comparing the whole text shows that no byte is lost or doubled and no line end slips in where
  // the long line was parted.
  EXPECT_EQ(split.chapters[0].text, "CHAPTER I\n\n" + longLine + "\nCHAPTER II\n");
}

}  // namespace
