// Markdown texts read by md4c: what each CommonMark construct (and GitHub's tables, task
// lists and strikethrough) means as text, split into chapters at both kinds of heading,
// code kept line for line, a metadata block, and a text of headings only.
#include "bind/sources/markdown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "tests/bind/sources/recording_sink.h"

namespace {

// What one reading left behind. fault stays empty unless a BindFault was thrown, so the tests
// compare it with "" to see that the reading went through.
struct Read {
  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
  std::string fault;
};

// Feeds text to the reader in pieces of pieceSize bytes, the last one shorter if need be, and then
// ends it. pieceSize must not be 0, or the loop would not move on.
Read ReadMarkdown(const std::string& text, size_t pieceSize) {
  RecordingSink sink;
  Read read;
  try {
    // The name given here is the one that fault messages start with.
    bind::MarkdownChapters markdown(sink, "notes.md");
    for (size_t at = 0; at < text.size(); at += pieceSize) markdown.Feed(std::string_view(text).substr(at, pieceSize));
    // Finish must stay within the try: that a text holds nothing but headings can be known only
    // when it has ended.
    markdown.Finish();
  } catch (const bind::BindFault& fault) {
    read.fault = fault.message;
  }
  // Copied after the try, so that what the sink got before a fault is returned along with the
  // fault.
  read.titleLines = sink.titleLines;
  read.chapters = sink.chapters;
  return read;
}

// A case that must make exactly one chapter, so its markdown may hold headings of the third level
// and lower, but none of the first two, which would split it.
struct MeaningCase {
  const char* name;
  std::string markdown;
  std::string text;
};

// Each construct, section by section of CommonMark, read as the text it means.
TEST(MarkdownText, EachConstructMeansWhatItMeans) {
  // The cells are 22, 26 and 31 characters. In columns, with two blanks between, they need 83,
  // over the limit of 79, so the row is written with bars. There the text up to "longer" takes 74
  // columns and " still," would make 81, so the line breaks before it.
  const std::string wide = "| a long first cell here | a second cell that is long | a third cell, longer still, yes |";
  // Some results differ from the source on purpose. "8)" after "7." starts a new list in
  // CommonMark, hence the blank line, and its marker is written as "8."; "&#0;" becomes U+FFFD,
  // while an unknown entity stays as typed. An image gives its bare text, without the "[image: ]"
  // that the HTML renderer puts around it.
  const std::vector<MeaningCase> cases = {
      {"backslash escapes", "\\*not emphasis\\* \\# \\[x\\] 2\\*3 a\\\\b", "*not emphasis* # [x] 2*3 a\\b\n"},
      {"a lone star is a star", "2*3 is 6, and 4 * 5 is 20", "2*3 is 6, and 4 * 5 is 20\n"},
      {"entities", "&amp; &copy; &#35; &#x22; &eacute;t&eacute; &bogus; &#0;", "& \u00a9 # \" \u00e9t\u00e9 &bogus; \ufffd\n"},
      {"inline HTML tags and comments left out, br a line break",
       "a <span class=\"x\">b</span> <!-- a note --> c<br>d", "a b c\nd\n"},
      {"an HTML block: its text kept, an image's alt too",
       "<div align=\"center\">\n<img src=\"logo.png\" alt=\"The Logo\">\n<p>A <b>tool</b>.</p>\n</div>\n\nText",
       "The Logo\nA tool.\n\nText\n"},
      {"entities in raw HTML", "<p align=\"center\">caf&eacute; &amp; <img alt=\"R&amp;D\" src=\"x\"> &#8212; &nope; &#; &#x; a&b</p>",
       "caf\u00e9 & R&D \u2014 &nope; &#; &#x; a&b\n"},
      {"an HTML comment block left out", "<!-- hidden\nstill hidden -->\n\nText", "Text\n"},
      {"link reference definitions give nothing, links their text",
       "[ref]: http://x.org \"Title\"\n\nSee [the site][ref], [ref] and [inline](http://y.org/a_b).",
       "See the site, ref and inline.\n"},
      {"emphasis in pairs only", "*a **b** c* _it_ __strong__ **unclosed and snake_case_name ~~gone~~",
       "a b c it strong **unclosed and snake_case_name gone\n"},
      {"code spans as written", "`a*b*c`, `` `x` `` and `two  blanks`", "a*b*c, `x` and two  blanks\n"},
      {"images as their text, a badge too", "![a map](m.png \"t\") [![Build](https://b.org/x.svg)](https://ci.org)",
       "a map Build\n"},
      {"autolinks", "<https://x.org/a> and www.y.org", "https://x.org/a and www.y.org\n"},
      {"hard line breaks", "one  \ntwo\\\nthree\nfour", "one\ntwo\nthree four\n"},
      {"lists, tight and nested", "- one\n- two\n  - inner\n- three\n\n7. seven\n8) eight",
       "- one\n- two\n  - inner\n- three\n\n7. seven\n\n8. eight\n"},
      {"a loose list", "1. a\n\n2. b\n", "1. a\n\n2. b\n"},
      {"task lists", "- [x] done\n- [ ] to do", "- [x] done\n- [ ] to do\n"},
      {"block quotes", "> quoted *text*\n> more\n>\n> > deeper\n\nafter", "    quoted text more\n\n        deeper\n\nafter\n"},
      {"thematic breaks", "a\n\n***\n\nb\n\n- - -\n\nc", "a\n\n* * *\n\nb\n\n* * *\n\nc\n"},
      {"indented code", "Look:\n\n    x = 2*3;\n      y;\n", "Look:\n\n| x = 2*3;\n|   y;\n"},
      {"fenced code, marks in it kept", "```c\nint *p = <b>&amp;</b>;\n# no heading\n```\nafter",
       "| int *p = <b>&amp;</b>;\n| # no heading\n\nafter\n"},
      {"lower headings are lines of their own", "text\n### Three *marks*\n#### Four\nmore", "text\n\nThree marks\n\nFour\n\nmore\n"},
      {"a table in columns, a rule under its header", "| Name | Age |\n|------|----:|\n| Ann  | 30 |\n| Bo | 4 |",
       "Name  Age\n----  ---\nAnn   30\nBo    4\n"},
      {"a table too wide: a row to a line, its continuations hung under it",
       wide + "\n|---|---|---|\n| x | | z |",
       "a long first cell here | a second cell that is long | a third cell, longer\n"
       "    still, yes\nx | | z\n"},
  };
  for (const MeaningCase& test : cases) {
    // The piece size is larger than any of these texts, so each is fed in one go; cutting into
    // pieces is tried in the splitting test below.
    const Read read = ReadMarkdown(test.markdown, 1 << 20);
    EXPECT_EQ(read.fault, "") << test.name;
    // Stops the test here, since the next line reads the first chapter and there may be none.
    ASSERT_EQ(read.chapters.size(), 1u) << test.name;
    EXPECT_EQ(read.chapters[0].text, test.text) << test.name;
  }
}

struct MarkdownCase {
  const char* name;
  std::string text;
  std::vector<RecordedChapter> chapters;
  // Empty by default, so that only the case with a metadata block has to give it; for the others
  // the check is that no title lines were suggested.
  std::vector<std::string> titleLines = {};
};

TEST(MarkdownText, SplitsAtTheFirstTwoHeadingLevels) {
  // The same "---" is read in two ways: right under "Part Two" it underlines a heading and begins
  // a chapter, after a blank line it is a rule, written "* * *". Images and links alone before the
  // first heading join its chapter, while a few plain words among them make an untitled one. Where
  // they join, the case of two images expects them below the heading line, and the row with a bar
  // and a link expects it above.
  const std::vector<MarkdownCase> cases = {
      {"ATX headings, text before the first",
       "\nSome words first.\n\n# One #\n\nText *one*.\n\n## Two: *the* `second`\n\n### Three\n\nText.\n",
       {{"", "Some words first.\n"}, {"One", "One\n\nText one.\n"}, {"Two: the second", "Two: the second\n\nThree\n\nText.\n"}}},
      {"a star in a heading stays", "# Why 2*3 is 6\n\nBecause.\n", {{"Why 2*3 is 6", "Why 2*3 is 6\n\nBecause.\n"}}},
      {"underlined headings",
       "Part One\n========\n\ntext\n\nPart Two\n---\nmore\n\n---\n\nafter a rule\n",
       {{"Part One", "Part One\n\ntext\n"}, {"Part Two", "Part Two\n\nmore\n\n* * *\n\nafter a rule\n"}}},
      {"fenced code kept line for line, headings in it none",
       "# Code\n\n```c\n# not a heading\n    int x;\n```\n\n~~~~\n```\n~~~~\ndone\n",
       {{"Code", "Code\n\n| # not a heading\n|     int x;\n\n| ```\n\ndone\n"}}},
      {"comments and badges alone before the first heading: in its chapter, after it",
       "<!-- generated -->\n[![CI](https://ci.org/b.svg)](https://ci.org) ![cover](c.svg)\n\n# Tool\n\nWords.\n",
       {{"Tool", "Tool\n\nCI cover\n\nWords.\n"}}},
      {"a badge with words before the first heading: a chapter of its own",
       "[![CI](https://ci.org/b.svg)](https://ci.org)\n<p>A <b>tool</b>.</p>\n\n# Tool\n\nWords.\n",
       {{"", "CI\n\nA tool.\n"}, {"Tool", "Tool\n\nWords.\n"}}},
      {"a row of badges and links apart from each other",
       "![build](b.svg) | [docs](d.html) <img alt=\"cover\" src=\"c.png\">\n\nTool\n====\n\nWords.\n",
       {{"Tool", "build | docs cover\n\nTool\n\nWords.\n"}}},
      {"words with a link before the first heading: a chapter",
       "See [the site](s.html) first.\n\n# Tool\n\nWords.\n",
       {{"", "See the site first.\n"}, {"Tool", "Tool\n\nWords.\n"}}},
      {"a metadata block gives the title lines",
       "---\ntitle: \"The Harbour Log\"\nauthor: Quill Vantern\n---\n\n# Arrival\n\nWe came.\n",
       {{"Arrival", "Arrival\n\nWe came.\n"}}, {"The Harbour Log", "", "Quill Vantern"}},
      {"no heading: one chapter", "Just text,\nno heading.\n", {{"", "Just text, no heading.\n"}}},
  };
  for (const MarkdownCase& test : cases) {
    // The whole text at once, then single bytes, then pieces of 5, which end inside fences,
    // underlines and link brackets. The chapters and title lines must be the same for each. The
    // sizes are spelled as size_t because the list in the loop needs one type.
    for (size_t pieceSize : {size_t{1} << 20, size_t{1}, size_t{5}}) {
      const Read read = ReadMarkdown(test.text, pieceSize);
      EXPECT_EQ(read.fault, "") << test.name;
      EXPECT_EQ(read.chapters, test.chapters) << test.name << ", pieces of " << pieceSize;
      EXPECT_EQ(read.titleLines, test.titleLines) << test.name;
    }
  }
}

// Headings alone make no book, whether there is one or one of each splitting level. Only the fault
// is checked, not what the sink was given before it.
TEST(MarkdownText, RefusesATextOfHeadingsOnly) {
  for (const std::string& text : {std::string("# Only a heading\n"), std::string("# One\n\n## Two\n\n")})
    EXPECT_EQ(ReadMarkdown(text, 1000).fault, "notes.md: holds headings only, no text") << text;
}

}  // namespace
