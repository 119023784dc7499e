// HTML documents rendered into chapters: every element kind the renderer knows, entities
// and white space, splitting a book at its h1 and h2, the head's title, malformed and
// wrong input, and a paragraph and a nesting far larger than any book's.
#include "bind/sources/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "tests/bind/sources/recording_sink.h"

namespace {

using bind::HtmlOptions;

// Renders html into a chapter opened here and gives back its text. The input is handed over in
// pieces of pieceSize bytes; the default, 65536, holds the short cases whole. A text in place of
// the chapter's marks a rendering that began chapters of its own, so a wrong split fails as an
// ordinary mismatch.
std::string Rendered(const std::string& html, size_t pieceSize = 65536) {
  RecordingSink sink;
  // With the default options the renderer writes into the chapter already open, so the caller
  // begins it; the tests that split at headings leave this out, since there the renderer begins
  // the chapters.
  sink.BeginChapter("");
  bind::StringInput input(html, pieceSize);
  bind::RenderHtml(input, "test.html", sink, HtmlOptions{});
  return sink.chapters.size() == 1 ? sink.chapters[0].text : "(more than one chapter)";
}

// One row of a table of cases: name is printed when the case fails, html goes in, and text is the
// whole chapter expected, its last line end included.
struct RenderCase {
  const char* name;
  std::string html;
  std::string text;
};

TEST(HtmlText, RendersEachKindOfElement) {
  // 96 characters, more than the 79 a line may have. As a paragraph it still comes out as one
  // line, but in a list item it is broken by the renderer: "1. " and the words up to "thirteen"
  // take 74 columns, and " fourteen" would make 83, so the next line starts there, under the
  // item's text.
  const std::string longWords =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen";
  // Blocks that stand apart are expected with one blank line between them, and the chapter ends
  // with a single line end and no blank line. In pre, the line end right after the tag is dropped,
  // a tab fills up to the next multiple of 8 counted after the "| " mark, and an empty line still
  // gets its mark. Table columns are as wide as their widest cell, with two blanks between them
  // and a rule of dashes under a row of th cells.
  const std::vector<RenderCase> cases = {
      {"paragraphs apart", "<p>First.</p><p>Second.</p>", "First.\n\nSecond.\n"},
      {"white space collapsed", "<p>  a \n\t b   c  </p>", "a b c\n"},
      {"inline marks join", "<p>a<b>bold</b>b <i>it</i>.</p>", "aboldb it.\n"},
      {"entities", "<p>caf&eacute; &amp; &lt;tea&gt; &#8212; &#x41;</p>", "caf\u00e9 & <tea> \u2014 A\n"},
      {"soft hyphens dropped", "<p>hy&shy;phen</p>", "hyphen\n"},
      {"no-break spaces are blanks", "<p>10&nbsp;km</p>", "10 km\n"},
      {"a paragraph is one line, for the sink to break before 79", "<p>" + longWords + "\n" + longWords + "</p>",
       longWords + " " + longWords + "\n"},
      {"a long word left whole, for the sink to cut", "<p>" + std::string(100, 'x') + "</p>", std::string(100, 'x') + "\n"},
      {"headings on lines of their own", "<p>a</p><h2>Title</h2>text", "a\n\nTitle\n\ntext\n"},
      {"line breaks", "<p>one<br>two<br/><br>three</p>", "one\ntwo\n\nthree\n"},
      {"unordered list", "<ul><li>one</li><li>two</li></ul>", "- one\n- two\n"},
      {"ordered list and its start", "<ol start=\"4\"><li>four<li>five</ol>", "4. four\n5. five\n"},
      {"nested list indented",
       "<ul><li>outer<ul><li>inner</li></ul></li><li>next</li></ul>", "- outer\n  - inner\n- next\n"},
      {"a long item hangs under its text", "<ol><li>" + longWords + "</li></ol>",
       "1. one two three four five six seven eight nine ten eleven twelve thirteen\n"
       "   fourteen fifteen sixteen\n"},
      {"block quote indented", "<p>said:</p><blockquote><p>quoted</p></blockquote><p>after</p>",
       "said:\n\n    quoted\n\nafter\n"},
      {"pre kept line for line", "<pre>\nint main() {\n\treturn 0;\n}\n</pre>",
       "| int main() {\n|         return 0;\n| }\n"},
      {"pre kept whole, for the sink to go on past 79", "<pre>" + std::string(90, 'y') + "</pre>",
       "| " + std::string(90, 'y') + "\n"},
      {"pre blank lines kept", "<pre>a\n\nb</pre>", "| a\n| \n| b\n"},
      {"image with alt", "<p>See <img src=\"m.png\" alt=\"a map\"> here <img src=\"x.png\"></p>",
       "See [image: a map] here\n"},
      {"table rows of cells", "<table><tr><th>Name</th><th>Age</th></tr><tr><td>Ann</td><td>30</td></tr></table>",
       "Name  Age\n----  ---\nAnn   30\n"},
      {"scripts, styles and head left out",
       "<html><head><title>T</title><style>p {}</style></head><body><script>x()</script><p>seen</p></body></html>",
       "seen\n"},
      {"hidden elements left out",
       "<p>seen</p><nav hidden=\"hidden\"><p>not</p></nav><div style=\"color: red; display : none\">no</div><p>too</p>",
       "seen\n\ntoo\n"},
      {"divs break lines", "<div>a</div><div>b</div>", "a\nb\n"},
      {"an SVG drawing's text, a line each, its title left out",
       "<p>before</p><svg viewBox=\"0 0 9 9\"><title>cover</title><desc>d</desc><style>t {}</style>"
       "<text x=\"1\">The <tspan>Title</tspan></text><g><text>by Someone</text></g></svg><p>after</p>",
       "before\n\nThe Title\nby Someone\n\nafter\n"},
      {"malformed markup recovered", "<p>one<p>two <b>bold</p><div>three", "one\n\ntwo bold\n\nthree\n"},
      {"UTF-8 without a declared charset", "<p>\u00fcber caf\u00e9</p>", "\u00fcber caf\u00e9\n"},
      {"XHTML with its declaration",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
       "<head><title>x</title></head><body><p>A<br/>B</p><p/><a id=\"n\"/><p>C</p></body></html>",
       "A\nB\n\nC\n"},
      {"a declared Latin-1 charset",
       "<html><head><meta charset=\"iso-8859-1\"></head><body><p>\xe9t\xe9</p></body></html>", "\u00e9t\u00e9\n"},
  };
  for (const RenderCase& test : cases) {
    EXPECT_EQ(Rendered(test.html), test.text) << test.name;
    // One byte at a time, each tag, entity and UTF-8 sequence is cut at every place it can be, so
    // the result may not depend on where a piece ends.
    EXPECT_EQ(Rendered(test.html, 1), test.text) << test.name << ", read a byte at a time";
  }
}

TEST(HtmlText, KeepsTheTextAsItWasWritten) {
  // Some literals are split in two, as in "\x82" "b", because a hex escape takes in every hex
  // digit after it and would swallow the letter. The damaged sequences give different counts of
  // U+FFFD: E2 82 cut short is one, the overlong C0 AF is two, and the surrogate ED A0 80 is
  // three. The long preformatted line is 20000 characters: 16384 on the first line, and the other
  // 3616 after the continuation mark.
  const std::vector<RenderCase> cases = {
      {"an invalid byte is one replacement character, the rest still UTF-8",
       "<p>stray \xff then caf\xc3\xa9 na\xc3\xafve</p>", "stray \ufffd then caf\u00e9 na\u00efve\n"},
      {"so in a document that says it is UTF-8",
       "<html><head><meta charset=\"utf-8\"></head><body><p>\xe9t\xe9 caf\xc3\xa9</p></body></html>",
       "\ufffdt\ufffd caf\u00e9\n"},
      {"a sequence cut short, an overlong one and a surrogate",
       "<p>a\xe2\x82" "b \xc0\xaf c\xed\xa0\x80" "d \xf0\x9f\x98\x80</p>",
       "a\ufffdb \ufffd\ufffd c\ufffd\ufffd\ufffdd \U0001F600\n"},
      {"so among long runs of ASCII",
       "<p>" + std::string(13, 'a') + "\xff" + std::string(9, 'b') + "caf\xc3\xa9" + std::string(8, 'c') + "\xe2\x82" +
           std::string(7, 'd') + " \xf0\x9f\x98\x80" + std::string(16, 'e') + "</p>",
       std::string(13, 'a') + "\ufffd" + std::string(9, 'b') + "caf\u00e9" + std::string(8, 'c') + "\ufffd" +
           std::string(7, 'd') + " \U0001F600" + std::string(16, 'e') + "\n"},
      {"CDATA is text",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
       "<p>if <![CDATA[a < b && c > d]]> then</p><pre><![CDATA[x<y]]></pre></body></html>",
       "if a < b && c > d then\n\n| x<y\n"},
      {"a preformatted line longer than is held goes on after a mark", "<pre>" + std::string(20000, 'y') + "</pre>",
       "| " + std::string(16384, 'y') + "\n| \u00bb" + std::string(3616, 'y') + "\n"},
      {"CDATA inside a comment stays in it", "<p>a<!-- <![CDATA[ hidden ]]> -->b <![CDATA[]]]]>c</p>", "ab ]]c\n"},
  };
  for (const RenderCase& test : cases) {
    EXPECT_EQ(Rendered(test.html), test.text) << test.name;
    // Here the single bytes also cut the CDATA brackets and the invalid sequences, whose
    // replacement characters must come out the same in number.
    EXPECT_EQ(Rendered(test.html, 1), test.text) << test.name << ", read a byte at a time";
  }
}

TEST(HtmlText, LaysOutTables) {
  std::string longRows, longText;
  // 2000 rows come to 62890 bytes of expected text. They are expected with bars from the first row
  // on: had the early rows been set in columns before the table proved too long, "row 0" would be
  // padded to the width of a later number instead of being followed by " | ".
  for (int k = 0; k < 2000; ++k) {
    longRows += "<tr><td>row " + std::to_string(k) + "</td><td>" + std::string(20, 'v') + "</td></tr>";
    longText += "row " + std::to_string(k) + " | " + std::string(20, 'v') + "\n";
  }
  // 61 characters, so two such cells side by side need 124 columns. In the row with bars, the
  // first cell and " |" take 63; the next word of 30 would reach 94, so it moves to a new line,
  // indented by 4. In the short row, the empty middle cell keeps its place as "x | | z".
  const std::string wide = std::string(30, 'a') + " " + std::string(30, 'b');
  const std::vector<RenderCase> cases = {
      {"columns as wide as their widest cell, paragraphs in cells",
       "<table><thead><tr><th>Key</th><th>What it does</th></tr></thead><tbody>"
       "<tr><td><p>F1</p></td><td><p>Shows the</p><p>help</p></td></tr><tr><td>Esc</td><td>Goes back</td></tr>"
       "</tbody></table><p>after</p>",
       "Key  What it does\n---  --------------\nF1   Shows the help\nEsc  Goes back\n\nafter\n"},
      {"too wide: a row to a line, cells after bars, continuations hung",
       "<table><tr><td>" + wide + "</td><td>" + wide + "</td></tr><tr><td>x</td><td></td><td>z</td></tr></table>",
       wide + " |\n    " + wide + "\nx | | z\n"},
      {"in a list item, after its marker",
       "<ul><li><table><tr><td>a</td><td>b</td></tr></table></li></ul>", "- a  b\n"},
      {"a table holding a heading is the page's layout: its text flows",
       "<table><tr><td>Menu</td><td><h3>Title</h3><p>Text.</p></td></tr></table>", "Menu\n\nTitle\n\nText.\n"},
      {"a table longer than is held goes a row to a line", "<table>" + longRows + "</table>", longText},
  };
  for (const RenderCase& test : cases) {
    EXPECT_EQ(Rendered(test.html), test.text) << test.name;
    // A long row with a four-digit number is 55 bytes, 6 more than a multiple of 7, so the cuts
    // fall at a different place in each such row and its neighbour.
    EXPECT_EQ(Rendered(test.html, 7), test.text) << test.name << ", read in pieces of 7";
  }
}

// The list's marker is the first thing written to the untitled chapter, before any word of a
// paragraph, and must not be lost as that chapter begins.
TEST(HtmlText, AListFirstInABookKeepsItsMarker) {
  RecordingSink sink;
  bind::StringInput input("<body><ul><li>first</li><li>second</li></ul><h1>One</h1><ol><li>a</li></ol></body>");
  bind::RenderHtml(input, "book.html", sink, HtmlOptions{.splitAtHeadings = true});
  // Text before the first heading makes a chapter with an empty title. A heading names its chapter
  // and is also the first line of its text.
  EXPECT_EQ(sink.chapters, (std::vector<RecordedChapter>{{"", "- first\n- second\n"}, {"One", "One\n\n1. a\n"}}));
}

TEST(HtmlText, SplitsABookAtItsFirstTwoHeadingLevels) {
  RecordingSink sink;
  bind::StringInput input(
      "<html><head><title>The  Book</title><meta name=\"author\" content=\"A. Writer\"></head><body>"
      "<p>Foreword.</p><h1>Part <i>One</i></h1><p>a</p><h3>small</h3><p>b</p><h2>Two</h2><p>c</p></body></html>");
  // The only test here that asks for title lines; they are checked apart from the chapters below.
  bind::RenderHtml(input, "book.html", sink, HtmlOptions{.splitAtHeadings = true, .suggestTitle = true});
  // The h3 stays a line within "Part One", since only h1 and h2 begin a chapter. The i element
  // leaves no trace in the chapter's title.
  const std::vector<RecordedChapter> expected = {
      {"", "Foreword.\n"},
      {"Part One", "Part One\n\na\n\nsmall\n\nb\n"},
      {"Two", "Two\n\nc\n"},
  };
  EXPECT_EQ(sink.chapters, expected);
  // The title with its blanks collapsed, an empty line, then the author from the meta element.
  EXPECT_EQ(sink.titleLines, (std::vector<std::string>{"The Book", "", "A. Writer"}));
}

// The line end and blanks between body and h1 are no text, so they must not bring about an
// untitled chapter before "One".
TEST(HtmlText, SplittingWithNothingBeforeTheFirstHeading) {
  RecordingSink sink;
  bind::StringInput input("<body>\n  <h1>One</h1>\n<p>a</p></body>");
  bind::RenderHtml(input, "book.html", sink, HtmlOptions{.splitAtHeadings = true});
  EXPECT_EQ(sink.chapters, (std::vector<RecordedChapter>{{"One", "One\n\na\n"}}));
}

TEST(HtmlText, BadgesBeforeTheFirstHeadingAreNoChapterOfTheirOwn) {
  RecordingSink sink;
  bind::StringInput input(
      "<body><p><a href=\"ci\"><img alt=\"Build status\" src=\"b.svg\"></a> | <a href=\"d\">docs</a></p>"
      "<h1>Tool</h1><p>a</p><h2>Use</h2><p>b</p></body>");
  bind::RenderHtml(input, "book.html", sink, HtmlOptions{.splitAtHeadings = true});
  // The lead-in holds only an image, a bar and a link, so it goes into the first heading's
  // chapter, above the heading line. Plain words such as "Foreword." in the splitting test above
  // do make a chapter.
  EXPECT_EQ(sink.chapters, (std::vector<RecordedChapter>{{"Tool", "[image: Build status] | docs\n\nTool\n\na\n"},
                                                         {"Use", "Use\n\nb\n"}}));
}

// The first heading in the order of the document wins whatever its level: an h2 before an h1, or
// an h3 alone. The head's title does not count, a script within the heading is left out, and no
// heading gives an empty string.
TEST(HtmlText, FindsTheFirstHeading) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<head><title>Not this</title></head><p>x</p><h2> The   First </h2><h1>Second</h1>", "The First"},
      {"<p>no heading at all</p>", ""},
      {"<h3><script>no</script>Third <em>level</em></h3>", "Third level"},
  };
  for (const auto& [html, heading] : cases) {
    bind::StringInput input(html);
    EXPECT_EQ(bind::FirstHeading(input, "x.html"), heading) << html;
  }
}

TEST(HtmlText, RefusesWhatIsNotMarkup) {
  // The length of 10 is needed for the first string: built from the literal alone it would end at
  // the NUL and hold just "<p>a".
  const std::vector<std::string> cases = {std::string("<p>a\0b</p>", 10), "plain words, no markup", "\x89PNG\r\n"};
  for (const std::string& bytes : cases) {
    RecordingSink sink;
    bind::StringInput input(bytes);
    try {
      bind::RenderHtml(input, "bad.html", sink, HtmlOptions{});
      // Reached only if nothing was thrown. A throw of another type than BindFault is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted " << bytes;
    } catch (const bind::BindFault& fault) {
      EXPECT_EQ(fault.message, "bad.html: not XML nor HTML");
    }
  }
}

// A source that makes its document as it is read: a start, a middle repeated, an end.
class RepeatingInput final : public bind::ByteInput {
 public:
  // Holds just one copy of middle, however many times it is given, so a document of many megabytes
  // costs a few kilobytes here.
  RepeatingInput(std::string start, std::string middle, long long times, std::string end)
      : start_(std::move(start)), middle_(std::move(middle)), times_(times), end_(std::move(end)) {}
  // The views point into the members, so they are good only while this object lives. The end of
  // the input is an empty view, given again on each further call; an empty start, middle or end
  // would look the same, so a caller passes none.
  std::string_view Next() override {
    if (!startGiven_) {
      startGiven_ = true;
      return start_;
    }
    if (times_ > 0) {
      --times_;
      return middle_;
    }
    if (!endGiven_) {
      endGiven_ = true;
      return end_;
    }
    return {};
  }

 private:
  std::string start_, middle_;
  long long times_;
  std::string end_;
  bool startGiven_ = false, endGiven_ = false;
};

// Counts lines and bytes instead of keeping them.
class CountingSink final : public bind::ChapterSink {
 public:
  void SuggestTitleLines(const std::vector<std::string>&) override {}
  void BeginChapter(std::string_view) override { ++chapters; }
  // May be called many times for one line, so lines are counted by their ends and not by calls;
  // longest keeps the size of the largest single piece.
  void Write(std::string_view text) override {
    for (char c : text) lines += c == '\n';
    bytes += static_cast<long long>(text.size());
    if (text.size() > longest) longest = text.size();
  }
  void WritePlain(std::string_view) override {}
  // Counts one line for each call, whatever the text holds, and adds nothing to bytes or longest.
  void WriteFixed(std::string_view) override { ++lines; }
  long long chapters = 0, lines = 0, bytes = 0;
  size_t longest = 0;
};

TEST(HtmlText, AParagraphOfFiftyMegabytesPassesInPieces) {
  // 50 MB of "wordy " in one p element: one line, handed on in pieces of a few kilobytes.
  const long long words = 50LL * 1024 * 1024 / 6 / 1024 * 1024;
  std::string middle;
  for (int k = 0; k < 1024; ++k) middle += "wordy ";
  RepeatingInput input("<p>", middle, words / 1024, "</p>");
  CountingSink sink;
  bind::RenderHtml(input, "big.html", sink, HtmlOptions{});
  EXPECT_EQ(sink.lines, 1);
  EXPECT_EQ(sink.bytes, words * 6);  // the last blank dropped, the line end added
  // The bound shows that the paragraph is passed on as it is read: were it gathered first, one
  // piece would be about 50 MB.
  EXPECT_LE(sink.longest, 8192u);
}

TEST(HtmlText, AHundredThousandLevelsOfNesting) {
  std::string opening, closing;
  for (int k = 0; k < 1000; ++k) opening += "<div><blockquote><ul><li>";
  for (int k = 0; k < 1000; ++k) closing += "</li></ul></blockquote></div>";
  // Each repeat opens 4000 elements, so 25 of them make 100000 levels, with "deep" in the
  // innermost. A renderer that called itself for each level could run out of stack here.
  RepeatingInput input("<body>", opening, 25, "deep" + std::string() + "</body>");
  CountingSink sink;
  bind::RenderHtml(input, "deep.html", sink, HtmlOptions{});
  // 25000 nested list items and as many quotes hold one word between them, and that is one line:
  // the empty levels around it give none of their own.
  EXPECT_EQ(sink.lines, 1);
}

}  // namespace
