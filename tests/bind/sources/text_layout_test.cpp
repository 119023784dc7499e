// Running text laid out into chapter lines: wrapping, cutting, indents and markers, cell
// gaps, blank lines between blocks and none at a chapter's start, preformatted lines.
#include "bind/sources/text_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/bind/sources/recording_sink.h"

namespace {

using bind::Break;
using bind::TextLayout;

struct LayoutCase {
  const char* name;
  // Calls made on a new layout; the test itself adds the final Flush, so a case need not end its
  // last line.
  std::function<void(TextLayout&)> steps;
  std::string text;
};

// Widths include the indent. At indent 2, 40 columns, a blank and 36 more make exactly 79 and fit;
// with the full 40 the last word would end at 83, so it moves down. A word of 160 is cut into 77,
// 77 and 6.
TEST(TextLayout, LaysOutText) {
  const std::string fortyColumns = "abcdefghij abcdefghij abcdefghij abcdefg";  // 40 columns
  const std::vector<LayoutCase> cases = {
      {"no blank line at the start", [](TextLayout& l) { l.RequestBreak(Break::BlankLine); l.AddText("a"); }, "a\n"},
      {"one blank line between blocks",
       [](TextLayout& l) {
         l.AddText("a");
         l.RequestBreak(Break::BlankLine);
         // A weaker request after a stronger one does not undo it, and the repeated one below adds
         // no second blank line.
         l.RequestBreak(Break::Line);
         l.RequestBreak(Break::BlankLine);
         l.AddText("b");
       },
       "a\n\nb\n"},
      {"a paragraph without indent is one line, for the sink to break",
       [&](TextLayout& l) { l.AddText(fortyColumns + " \n " + fortyColumns + " " + std::string(200, 'w')); },
       fortyColumns + " " + fortyColumns + " " + std::string(200, 'w') + "\n"},
      {"an indented line of exactly 79 fits",
       [&](TextLayout& l) { l.SetIndent(2); l.AddText(fortyColumns + " " + fortyColumns.substr(0, 36)); },
       "  " + fortyColumns + " " + fortyColumns.substr(0, 36) + "\n"},
      {"an indented paragraph is wrapped before 79",
       [&](TextLayout& l) { l.SetIndent(2); l.AddText(fortyColumns + " " + fortyColumns); },
       "  " + fortyColumns + " abcdefghij abcdefghij abcdefghij\n  abcdefg\n"},
      {"a word longer than an indented line starts one and is cut",
       [](TextLayout& l) { l.SetIndent(2); l.AddText("ab " + std::string(160, 'z')); },
       "  ab\n  " + std::string(77, 'z') + "\n  " + std::string(77, 'z') + "\n  " + std::string(6, 'z') + "\n"},
      {"characters count once", [](TextLayout& l) { l.SetIndent(1); l.AddText(std::string(77, 'a') + " \u00e9\u00e9"); },
       " " + std::string(77, 'a') + "\n \u00e9\u00e9\n"},
      {"indent and marker",
       [&](TextLayout& l) {
         l.SetIndent(6);
         // The marker takes the last 4 of the 6 indent columns, "  12. ", and later lines get 6
         // blanks instead. The first line then holds 6 + 40 + 1 + 32 = 79 columns.
         l.SetMarker("12. ");
         l.AddText(fortyColumns + " " + fortyColumns);
       },
       "  12. " + fortyColumns + " abcdefghij abcdefghij abcdefghij\n      abcdefg\n"},
      {"cell gaps", [](TextLayout& l) { l.AddText("a"); l.AddCellGap(); l.AddText(" b "); }, "a  b\n"},
      {"preformatted lines",
       [](TextLayout& l) {
         l.AddText("text");
         l.RequestBreak(Break::BlankLine);
         l.SetIndent(2);
         // The tab runs to column 8 counted with the indent: "a" stands at column 2, so five
         // blanks follow before "b". Blanks at the end are dropped.
         l.AddFixedLine("a\tb  ");
         // Preformatted lines are not wrapped or cut, even past 79 columns.
         l.AddFixedLine(std::string(100, 'c'));
       },
       "text\n\n|   a     b\n|   " + std::string(100, 'c') + "\n"},
      {"an indent is bounded", [](TextLayout& l) { l.SetIndent(1000); l.AddText("x"); },
       std::string(bind::MaxIndent, ' ') + "x\n"},
  };
  for (const LayoutCase& test : cases) {
    RecordingSink sink;
    // Without a chapter begun here, the sink would record the text under its own "(none)" title.
    sink.BeginChapter("");
    TextLayout layout(sink);
    test.steps(layout);
    // Must come before the sink is read: cases that end in AddText still expect a closing line
    // end.
    layout.Flush();
    EXPECT_EQ(sink.chapters[0].text, test.text) << test.name;
  }
}

}  // namespace

namespace {

// Text cut between any two characters, inside a word or between blanks, is laid out as
// the same text given whole, in a flowing line and in an indented one.
TEST(TextLayout, TextInPiecesIsLaidOutAsWhole) {
  // Holds runs of blanks with a tab, a no-break space, two-byte characters, a line end that acts
  // as a blank, and a word of 90 that an indent of 2 forces to be cut, since only 77 columns are
  // left.
  const std::string text = "one two\t three  caf\u00e9 \u00a0x " + std::string(90, 'w') + " end\n" +
                           std::string(40, 'a') + " " + std::string(38, 'b') + " c";
  for (int indent : {0, 2}) {
    // Each call has its own sink and layout, so nothing carries over from one cut to the next.
    const auto laidOut = [indent](const std::vector<std::string_view>& pieces) {
      RecordingSink sink;
      sink.BeginChapter("");
      TextLayout layout(sink);
      layout.SetIndent(indent);
      for (std::string_view piece : pieces) layout.AddText(piece);
      layout.Flush();
      return sink.chapters[0].text;
    };
    // The reference is the layout's own output, so this test shows only that cuts change nothing;
    // the literals in LaysOutText check the layout itself.
    const std::string whole = laidOut({text});
    // Runs from 1 to size - 1, so neither piece is empty.
    for (size_t cut = 1; cut < text.size(); ++cut) {
      // UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9 a cut before A9 is skipped, as
      // A9 & C0 is 80. Each piece thus holds whole characters.
      if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue;  // inside a character
      const std::string_view all = text;
      // ASSERT stops at the first bad cut instead of reporting each later one as well.
      ASSERT_EQ(laidOut({all.substr(0, cut), all.substr(cut)}), whole) << "indent " << indent << ", cut at " << cut;
    }
  }
}

}  // namespace
