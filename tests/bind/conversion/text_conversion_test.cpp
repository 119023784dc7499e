// Text turned into chapter lines as it streams in: line ends of every kind, UTF-8, Latin-1
// and code page 437 input, characters code page 437 lacks (stand-ins, transliteration,
// '?'), bytes that are no UTF-8, tabs, the end-of-file mark, control characters and
// escape sequences, preformatted lines, the chapter's title; and the same lines whatever the sizes of the pieces the text comes in.
#include "bind/conversion/text_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bind::Encoding;
using Lines = std::vector<std::string>;

// Expected counts, one for each way a character can fail to be written as itself. All start at
// zero, so a case names just those it expects, as in {.unknown = 1}.
struct Counts {
  long long nearest = 0, transliterated = 0, unknown = 0, invalid = 0;
};

// Stands in for the chapter file: the conversion hands over each finished line, and the test reads
// them all afterwards.
class CollectedLines final : public bind::LineOutput {
 public:
  // emplace_back builds a std::string from the view, so the kept line does not depend on the
  // converter's buffer.
  void TakeLine(std::string_view line) override { lines.emplace_back(line); }
  Lines lines;
};

// Results are copied out here because the conversion and its collector end with Convert.
struct Converted {
  Lines lines;
  std::string title;
  bind::ConversionCounts counts;
};

// bytes converted in pieces of at most piece bytes (all at once when 0).
Converted Convert(std::string_view bytes, Encoding from, size_t piece = 0) {
  // Declared before the conversion, which writes into it, and so destroyed after it.
  CollectedLines collected;
  bind::TextConversion conversion(from, collected);
  // One more than the size puts the whole text into a single Write and keeps the step above zero.
  // An empty text gets no Write at all, only Finish.
  if (piece == 0) piece = bytes.size() + 1;
  // Pieces are cut by bytes, not characters: with a piece of 1, a curly quote arrives in three
  // Writes. substr shortens the last piece to what is left.
  for (size_t at = 0; at < bytes.size(); at += piece) conversion.Write(bytes.substr(at, piece));
  // A text like "one\rtwo" has no end on its last line, so only this call tells the conversion
  // that the line is complete. Lines, title and counts are read after it.
  conversion.Finish();
  return {collected.lines, conversion.Title(), conversion.Counts()};
}

struct ConversionCase {
  const char* name;
  // A std::string and not a char pointer, since the UTF-16 cases contain zero bytes and give their
  // length explicitly.
  std::string bytes;
  Encoding from;
  Lines lines;
  // Last and with a default, so that a case whose characters are all written as themselves can
  // leave it out.
  Counts counts = {};
};

// Shows the bytes of a line in failures, those above 127 as numbers.
std::string Shown(const Lines& lines) {
  std::string shown;
  for (const std::string& line : lines) {
    shown += '"';
    for (char c : line) {
      // Where char is signed, \x82 would be negative; as unsigned it is 130.
      const unsigned char byte = static_cast<unsigned char>(c);
      // The number is decimal: the byte \x82 is shown as \130.
      shown += byte >= 32 && byte < 127 ? std::string(1, c) : "\\" + std::to_string(byte);
    }
    shown += "\" ";
  }
  return shown;
}

TEST(TextConversion, LinesCharactersAndCounts) {
  const std::string sixty(60, 'x');
  // Literals are split after some hex escapes, as in "a\x01" "b", because the escape would
  // otherwise take the b as another hex digit. In the case of a tab past 79, sixty letters and
  // three tabs reach column 80 (stops at 64, 72 and 80), which makes 20 blanks: 19 fill the first
  // piece to 79 and the last one starts the next piece, before "word".
  const ConversionCase cases[] = {
      // line ends
      {"LF", "one\ntwo\n", Encoding::Utf8, {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", Encoding::Utf8, {"one", "two"}},
      {"CR alone, no end on the last line", "one\rtwo", Encoding::Utf8, {"one", "two"}},
      {"empty lines of each kind", "a\n\r\n\rb\n\n", Encoding::Utf8, {"a", "", "", "b", ""}},
      {"LF then CR is two line ends", "a\n\rb", Encoding::Utf8, {"a", "", "b"}},
      {"Latin-1 with CR LF", "one\r\ntwo\r\n", Encoding::Latin1, {"one", "two"}},
      {"code page 437 with LF", "one\ntwo\n", Encoding::CodePage437, {"one", "two"}},
      {"an empty file", "", Encoding::Utf8, {}},
      {"a byte order mark alone", "\xEF\xBB\xBF", Encoding::Utf8, {}},
      // characters
      {"UTF-8 letters code page 437 has", "caf\u00E9 na\u00EFve Z\u00FCrich \u00BD\u00B0 \u03B1\u00DF\u2591",
       Encoding::Utf8, {"caf\x82 na\x8Bve Z\x81rich \xAB\xF8 \xE0\xE1\xB0"}},
      {"Latin-1 letters", "caf\xE9 Z\xFCrich \xA3\xBD", Encoding::Latin1, {"caf\x82 Z\x81rich \x9C\xAB"}},
      {"Latin-1 as Windows writes it: curly quotes, dashes, the ellipsis", "\x93hi\x94 \x91x\x92 \x96\x97 \x85",
       Encoding::Latin1, {"\"hi\" 'x' -- ..."}, {.transliterated = 7}},
      {"Latin-1's unused byte", "a\x81z", Encoding::Latin1, {"a?z"}, {.unknown = 1}},
      {"code page 437 kept byte for byte, but for its control characters", "\x82\xB0\xDB\x01\x7F\xFF\x0C",
       Encoding::CodePage437, {"\x82\xB0\xDB\x7F\xFF"}},
      {"Latin letters and punctuation transliterated",
       "\u201Cq\u201D \u2018x\u2019 \u2013\u2014 \u2026 \u00C0\u00D5\u0141\u0160 \u0153 \uFB01 \u00A9",
       Encoding::Utf8, {"\"q\" 'x' -- ... AOLS oe fi (C)"}, {.transliterated = 14}},
      {"other scripts transliterated", "\u041F\u0440\u0438\u0432\u0435\u0442 \u039B\u03CC\u03B3\u03BF\u03C2 "
       "\u65E5\u672C \u3072\u3089\u304C\u306A", Encoding::Utf8, {"Privet Logos ri ben hiragana"},
       {.transliterated = 17}},
      {"a run taken together: syllables of kana, words of hanzi",
       "\u304D\u3087\u3046 \u6211\u4EEC\u662F", Encoding::Utf8, {"kyou wo men shi"}, {.transliterated = 6}},
      {"the table's stand-ins: accents, signs, box lines", "e\u0301 \u20AC \u2122 \u21D2 \u2022 \u2501\u250F\u256F",
       Encoding::Utf8, {"e EUR TM => \xF9 \xC4\xDA\xD9"}, {.nearest = 8}},
      {"no plain equivalent", "\U0001F600 \u0C85", Encoding::Utf8, {"? a"}, {.transliterated = 1, .unknown = 1}},
      {"each way in one line", "\u201C\u20AC\U0001F600\u201D", Encoding::Utf8, {"\"EUR?\""},
       {.nearest = 1, .transliterated = 2, .unknown = 1}},
      {"no-break space as a blank", "a\u00A0b", Encoding::Utf8, {"a b"}},
      {"byte order mark dropped", "\xEF\xBB\xBFtitle\n", Encoding::Utf8, {"title"}},
      // control characters and escape sequences
      {"control characters left out, a form feed or vertical tab ends its line",
       "a\x01" "b\x7F" "c\x0C" "d\x0B" "e\x07\n\x0C\n\x02" "f\x0C\ng\x0C\r\n", Encoding::Utf8,
       {"abc", "d", "e", "", "f", "g", ""}},
      {"escape sequences left out: colours, a window title, a link, a character set, a saved cursor",
       "\x1B[1;31mred\x1B[0m \x1B]0;title\x07" "x \x1B]8;;http://a\x1B\\link\x1B]8;;\x1B\\ \x1B(B\x1B" "7ok\n",
       Encoding::Utf8, {"red x link ok"}},
      {"an escape sequence ends at its line's end", "a\x1B]never ended\nb\x1B[12\nc", Encoding::Latin1,
       {"a", "b", "c"}},
      {"an ESC before what is no sequence", "a\x1B\xC3\xA9 \x1B[\xC3\xA9", Encoding::Utf8, {"a\x82 \x82"}},
      {"escape sequences of code page 437 text", "\x1B[2J\x1B[1;44m\xDB\xDB\x1B[0m\r\n", Encoding::CodePage437,
       {"\xDB\xDB"}},
      // bytes that are no UTF-8
      {"stray bytes", "a\xFF" "b\x80", Encoding::Utf8, {"a?b?"}, {.invalid = 2}},
      {"a character cut short", "(\xC3)(\xE2\x82", Encoding::Utf8, {"(?)(??"}, {.invalid = 3}},
      {"overlong and surrogate forms", "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80", Encoding::Utf8,
       {"??|???|????"}, {.invalid = 9}},
      // UTF-16, in either order
      {"UTF-16 little-endian, its mark dropped", std::string("\xFF\xFEH\0i\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE", 16),
       Encoding::Utf16LittleEndian, {"Hi", "\x82?"}, {.unknown = 1}},
      {"UTF-16 big-endian without a mark", std::string("\0O\0k\0\n\x04\x1F", 8), Encoding::Utf16BigEndian,
       {"Ok", "P"}, {.transliterated = 1}},
      {"UTF-16 halves of a pair alone", std::string("\x00\xDC" "a\0\x00\xD8", 6), Encoding::Utf16LittleEndian,
       {"?a?"}, {.invalid = 2}},
      // the end-of-file mark is never written
      {"Ctrl-Z dropped, the text after it kept", "a\x1A" "b\r\n\x1A", Encoding::Utf8, {"ab"}},
      {"Ctrl-Z dropped from code page 437", "\x1A" "a\x1A\r\n", Encoding::CodePage437, {"a"}},
      {"a file of Ctrl-Z alone", "\x1A", Encoding::CodePage437, {}},
      // tabs
      {"tabs to 8-column stops", "\tx\n1234567\ty\n12345678\tz\nab\t\tc", Encoding::Utf8,
       {"        x", "1234567 y", "12345678        z", "ab              c"}},
      {"tab stops counted in written characters", "\u2026\tx\n\u00E9\tx", Encoding::Utf8,
       {"...     x", "\x82       x"}, {.transliterated = 1}},
      // long lines
      {"a long line wrapped at a blank", sixty + " " + sixty + "\n", Encoding::Utf8, {sixty + " ", sixty}},
      {"a tab that takes a line past 79", sixty + "\t\t\tword", Encoding::Utf8,
       {sixty + std::string(19, ' '), " word"}},
      {"a line of exactly 80 is broken", std::string(75, 'x') + " abcd", Encoding::Utf8,
       {std::string(75, 'x') + " ", "abcd"}},
  };
  for (const ConversionCase& test : cases) {
    SCOPED_TRACE(test.name);
    // 0 gives the whole text at once and sets the standard. A piece of 1 parts CR from LF, the
    // bytes of every longer character and each escape sequence; the odd sizes also cut UTF-16
    // units in half. What the converter holds back between Writes must make all of them come out
    // alike.
    for (size_t piece : {0u, 1u, 2u, 3u, 5u}) {
      SCOPED_TRACE(piece);
      const Converted chapter = Convert(test.bytes, test.from, piece);
      // Lines are in the book's code page, not UTF-8, so a failure prints them through Shown.
      EXPECT_EQ(chapter.lines, test.lines) << Shown(chapter.lines);
      // Counts go by characters read, not written: the euro sign becomes the three letters EUR but
      // adds one to nearest.
      EXPECT_EQ(chapter.counts.nearest, test.counts.nearest);
      EXPECT_EQ(chapter.counts.transliterated, test.counts.transliterated);
      EXPECT_EQ(chapter.counts.unknown, test.counts.unknown);
      // Invalid input counts by the byte: in "(\xC3)(\xE2\x82" the lone \xC3 adds one and the two
      // bytes of the unfinished character add two, each with its own '?'.
      EXPECT_EQ(chapter.counts.invalid, test.counts.invalid);
    }
  }
}

// A preformatted line goes on past 79 in lines after a mark, never broken before a word
// and nothing of it lost; the text before it ends its line first.
TEST(TextConversion, FixedLinesGoOnAfterAMark) {
  // Built by hand, since Convert knows only Write and this test mixes it with WriteFixed.
  CollectedLines collected;
  bind::TextConversion conversion(Encoding::Utf8, collected);
  conversion.Write("open");
  // "  code " and 72 letters fill the first line to exactly 79. Of the 162 characters left, each
  // further line takes 78 after its mark: " d" with 76 e, then 78 e, then the last 6.
  conversion.WriteFixed("  code " + std::string(72, 'c') + " d" + std::string(160, 'e'));
  // A fixed line is still converted: the tab becomes eight blanks and the ellipsis three dots.
  conversion.WriteFixed("\tx \u2026");
  // Exactly 79 characters fit, so no mark and no second line follow.
  conversion.WriteFixed(std::string(79, 'f'));
  // The fixed line before this had no line end in its text, yet "after" must start a line of its
  // own.
  conversion.Write("after\n");
  conversion.Finish();
  EXPECT_EQ(collected.lines, (Lines{"open", "  code " + std::string(72, 'c'), "\xAF d" + std::string(76, 'e'),
                                    "\xAF" + std::string(78, 'e'), "\xAF" + std::string(6, 'e'), "        x ...",
                                    std::string(79, 'f'), "after"}));
}

TEST(TextConversion, TheContinuedMarkIsTheCodePagesOwn) {
  for (int page : {437, 850, 852, 857, 866, 737}) {
    const char mark = bind::ContinuedMark(page);
    EXPECT_TRUE(mark == '>' || console::CodePageGlyph(page, static_cast<console::Byte>(mark)) == U'\u00BB') << page;
  }
  // Pinned to the byte, as the check above would also accept '>' for 437.
  EXPECT_EQ(bind::ContinuedMark(437), '\xAF');
}

TEST(TextConversion, NoLineIsLongerThanThePageOrHoldsALineEndOrTheEndMark) {
  std::string bytes;
  // Words of 0 to 96 letters, so some are longer than a page line, with a tab after every third
  // and a blank after the others. No line end occurs, so all of it is one line to be wrapped.
  for (int k = 0; k < 300; ++k) bytes += std::string(static_cast<size_t>(k % 97), static_cast<char>('a' + k % 26)) + (k % 3 ? " " : "\t");
  // CR and LF stand here next to each other, repeated, and parted by a Ctrl-Z; another Ctrl-Z is
  // the very last byte.
  bytes += "\r\x1A\n\r\r\n\x1A";
  // The text is plain ASCII, which means the same in these three encodings. UTF-16 would read its
  // bytes in pairs.
  for (Encoding from : {Encoding::Utf8, Encoding::Latin1, Encoding::CodePage437}) {
    // The loop binds to a member of the temporary that Convert returns, which keeps the whole
    // temporary alive until the loop ends.
    for (const std::string& line : Convert(bytes, from).lines) {
      EXPECT_LE(line.size(), 79u);
      EXPECT_EQ(line.find_first_of("\r\n\x1A\t"), std::string::npos);
    }
  }
}

TEST(TextConversion, TheTitleIsTheFirstLineThatMayTitleItTrimmedAndCutTo80) {
  // The title has its own limit of 80, apart from the 79 of the page: 100 w give a title of 80,
  // though the first wrapped piece holds 79, so it cannot be taken from that piece. With 79
  // letters and " Long", the cut at 80 leaves a blank at the end, which is trimmed to give 79.
  const struct {
    const char* name;
    std::string bytes;
    std::string title;
  } cases[] = {
      {"the first line", "Chapter One\nText\n", "Chapter One"},
      {"after blank lines, trimmed", "\n   \n\t\r\n  \tThe Harbour  \t\nText", "The Harbour"},
      {"a line of a page break only is blank", "\x0C\nTitle", "Title"},
      {"cut to 80, the blank at the cut dropped", std::string(79, 'a') + " Long", std::string(79, 'a')},
      {"converted", "\u201CCaf\u00E9\u201D", "\"Caf\x82\""},
      {"from a line that is wrapped", std::string(100, 'w'), std::string(80, 'w')},
      {"no text at all", "\n \n\t\n", ""},
      {"not an image, a row of links or an address", "[image: full-screen image of Thomas]\nHome | Up | Next\n"
       "http://example.org/\n* * *\nThomas Comes Home\n", "Thomas Comes Home"},
      {"images only", "[image: logo]\n\n[image: cover]\n", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    for (size_t piece : {0u, 1u, 3u})  // the same whatever the pieces the text comes in
      EXPECT_EQ(Convert(test.bytes, Encoding::Utf8, piece).title, test.title) << "pieces of " << piece;
  }
}

}  // namespace

namespace {

// What 437 lacks of other scripts, in Latin letters that keep what tells words apart.
TEST(TextConversion, OtherScriptsAreWrittenAsTheirReadersWriteThemInLatin) {
  const struct {
    const char* name;
    const char* text;
    const char* line;
  } cases[] = {
      {"Russian keeps zh, sh, shch, ch, ya", "\u041C\u044B \u0436\u0438\u043B\u0438, \u0449\u0443\u043A\u0430, "
                                             "\u0447\u0430\u0439, \u044F\u0440",
       "My zhili, shchuka, chay, yar"},
      {"Japanese gets Japanese readings", "\u4E3B\u8981\u306A\u9053", "shuyou na michi"},
      {"Japanese punctuation stands against its word", "\u6BCE\u671D\u3001\u6BCD\u306F\u8AAD\u3080\u3002",
       "maiasa, haha ha yomu."},
      {"Japanese kanji without kana stay as ICU reads them", "\u4E3B\u8981", "zhu yao"},
      {"Korean in the Revised Romanization", "\uD55C\uAD6D\uC5B4 \uC0AC\uB78C", "hangugeo saram"},
      {"Korean finals at the end and carried over", "\uC11C\uC6B8 \uAE40\uCE58 \uC5C6\uC5B4 \uC88B\uC544",
       "seoul gimchi eopseo joa"},
      {"Korean ng stays and l after l", "\uAC15\uC544\uC9C0 \uC77C\uB9AC", "gangaji illi"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // These characters take two or three bytes each, so pieces of 1 and 2 split them and spread a
    // word over many Writes. The reading must still come from the whole run.
    for (size_t piece : {0u, 1u, 2u})
      EXPECT_EQ(Convert(test.text, Encoding::Utf8, piece).lines, Lines{test.line}) << "pieces of " << piece;
  }
}

}  // namespace

namespace {

// A dash with a word on each side is written "--", as typists did; any other "-". The
// signs 437 has only at control positions, which a chapter leaves out, are stand-ins.
TEST(TextConversion, DashesBetweenWordsAreDoubledAndSectionSignsNamed) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"word\u2014word", "word--word"},
      {"a \u2014 b", "a -- b"},
      {"a  \u2014  b", "a  --  b"},
      {"\u00E9t\u00E9\u2014\u00E0 la fin", "\x82t\x82--\x85 la fin"},  // in code page 437
      {"1990\u20141995", "1990--1995"},
      {"end\u2014", "end-"},
      {"\u2014start", "-start"},
      {"said: \u2014 well", "said: - well"},
      {"a \u2014, b", "a -, b"},
      {"a\u2014\tb", "a-      b"},
      {"x\u2015y", "x--y"},
      {"1990\u20131995", "1990-1995"},  // an en dash stays one
      {"\u00A7 3 and \u00B6 4", "SS 3 and P 4"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    const Converted converted = Convert(test.text, Encoding::Utf8);
    EXPECT_EQ(converted.lines, Lines{test.line});
  }
}

}  // namespace

namespace {

// Kanji are read as Japanese beside kana, and everywhere in a text known to be Japanese.
TEST(TextConversion, KanjiInAJapaneseTextAreReadAsJapanese) {
  // The same two kanji on three lines, with kana only in the middle one.
  const std::string text = "\u4E3B\u8981\n\u4E3B\u8981\u306A\u9053\n\u4E3B\u8981\n";
  // By default each line is judged by itself: the kana of the second line change neither the line
  // before nor the one after.
  EXPECT_EQ(Convert(text, Encoding::Utf8).lines, (Lines{"zhu yao", "shuyou na michi", "zhu yao"}));
  CollectedLines collected;
  bind::TextConversion conversion(Encoding::Utf8, collected);
  // Called before the first Write, so that the opening line, which comes ahead of any kana, is
  // read as Japanese too. Convert offers no way to set this, hence the conversion built by hand.
  conversion.ReadKanjiAsJapanese();
  conversion.Write(text);
  conversion.Finish();
  EXPECT_EQ(collected.lines, (Lines{"shuyou", "shuyou na michi", "shuyou"}));
}

}  // namespace
