// Markdown texts split into chapters: both kinds of heading, marks taken out of titles,
// code kept line for line, a metadata block, and a text of headings only.
#include "bind/sources/markdown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "tests/bind/sources/recording_sink.h"

namespace {

struct Read {
  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
  std::string fault;
};

Read ReadMarkdown(const std::string& text, size_t pieceSize) {
  RecordingSink sink;
  Read read;
  try {
    bind::MarkdownChapters markdown(sink, "notes.md");
    for (size_t at = 0; at < text.size(); at += pieceSize) markdown.Feed(std::string_view(text).substr(at, pieceSize));
    markdown.Finish();
  } catch (const bind::BindFault& fault) {
    read.fault = fault.message;
  }
  read.titleLines = sink.titleLines;
  read.chapters = sink.chapters;
  return read;
}

TEST(MarkdownText, TakesMarksOutOfTitles) {
  EXPECT_EQ(bind::WithoutMarks("The `code`, **bold** and _it_ [link](http://x.org/a_b) ![map](m.png) \\*star\\* snake_case"),
            "The code, bold and it link map *star* snake_case");
  EXPECT_EQ(bind::WithoutMarks("  [ref][1]  ~~gone~~ "), "ref gone");
}

struct MarkdownCase {
  const char* name;
  std::string text;
  std::vector<RecordedChapter> chapters;
  std::vector<std::string> titleLines = {};
};

TEST(MarkdownText, SplitsAtTheFirstTwoHeadingLevels) {
  const std::vector<MarkdownCase> cases = {
      {"ATX headings, text before the first",
       "\nSome words first.\n\n# One #\n\nText *one*.\n\n## Two: *the* `second`\n\n### Three\n\nText.\n",
       {{"", "Some words first.\n\n"}, {"One", "One\n\nText *one*.\n\n"}, {"Two: the second", "Two: the second\n\nThree\n\nText.\n"}}},
      {"underlined headings",
       "Part One\n========\n\ntext\n\nPart Two\n---\nmore\n\n---\n\nafter a rule\n",
       {{"Part One", "Part One\n\ntext\n\n"}, {"Part Two", "Part Two\nmore\n\n---\n\nafter a rule\n"}}},
      {"fenced code kept line for line, headings in it none",
       "# Code\n\n```c\n# not a heading\n    int x;\n```\n\n~~~~\n```\n~~~~\ndone\n",
       {{"Code", "Code\n\n| # not a heading\n|     int x;\n\n| ```\ndone\n"}}},
      {"indented code after a blank line, list lines not",
       "# Code\n\nLook:\n\n    a = 1\n    b = 2\n\n- item\n\n    more of the item\n",
       {{"Code", "Code\n\nLook:\n\n|     a = 1\n|     b = 2\n\n- item\n\n    more of the item\n"}}},
      {"a metadata block gives the title lines",
       "---\ntitle: \"The Harbour Log\"\nauthor: Quill Vantern\n---\n\n# Arrival\n\nWe came.\n",
       {{"Arrival", "Arrival\n\nWe came.\n"}}, {"The Harbour Log", "", "Quill Vantern"}},
      {"no heading: one chapter", "Just text,\nno heading.\n", {{"", "Just text,\nno heading.\n"}}},
  };
  for (const MarkdownCase& test : cases) {
    for (size_t pieceSize : {size_t{1} << 20, size_t{1}, size_t{5}}) {
      const Read read = ReadMarkdown(test.text, pieceSize);
      EXPECT_EQ(read.fault, "") << test.name;
      EXPECT_EQ(read.chapters, test.chapters) << test.name << ", pieces of " << pieceSize;
      EXPECT_EQ(read.titleLines, test.titleLines) << test.name;
    }
  }
}

TEST(MarkdownText, RefusesATextOfHeadingsOnly) {
  for (const std::string& text : {std::string("# Only a heading\n"), std::string("# One\n\n## Two\n\n")})
    EXPECT_EQ(ReadMarkdown(text, 1000).fault, "notes.md: holds headings only, no text") << text;
}

}  // namespace
