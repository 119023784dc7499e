// The search command: the question box, what matches and what does not, the hit screen
// and its question, the end of the scan, the keys around it, and the page afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/book_folder.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "console/screen/code_pages.h"
#include "viewer/line_window.h"
#include "viewer/search.h"
#include "viewer/viewer_screen.h"

namespace {

using console::CellAt;
using console::headless::AddKeys;
using console::headless::ScriptExhausted;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

constexpr char Question[] = "        Press [Enter] to continue search. Press any other key to cancel.";
constexpr char NothingFound[] = "     Nothing found.                               Press any key to continue.";
constexpr char KeySummary[] = "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";

// Lines "line 1" .. "line count"; the lines listed in marked also carry " needle".
std::string MarkedLines(int count, std::initializer_list<int> marked) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) {
    bytes += "line " + std::to_string(k);
    for (int m : marked)
      if (m == k) bytes += " needle";
    bytes += "\r\n";
  }
  return bytes;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Every cell of the screen, glyph and attribute, to compare whole screens.
std::string Cells() {
  std::string all;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      all += static_cast<char>(CellAt(column, row).glyph);
      all += static_cast<char>(CellAt(column, row).attribute);
    }
  return all;
}

// The tone sequence of FoundChime, in the recorded tones.
int ChimesHeard() {
  const auto& tones = console::headless::Tones();
  int chimes = 0;
  for (size_t k = 0; k + 3 < tones.size(); ++k)
    if (tones[k].hertz == 1000 && tones[k + 1].hertz == 2000 && tones[k + 2].hertz == 4000 && tones[k + 3].hertz == 0)
      ++chimes;
  return chimes;
}

std::vector<int> Sweep(bool rising) {
  std::vector<int> tones;
  for (int k = 1; k <= 60; ++k) tones.push_back(100 * (rising ? k : 61 - k));
  tones.push_back(0);
  return tones;
}

class Search : public ::testing::Test {
 protected:
  testing_support::BookFolder folder;

  void SetUp() override {
    console::headless::Start();
    toolkit::SetToolkitStartValues();
    toolkit::soundOn = false;
  }
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // Opens a chapter as the menu would; the first page is drawn by the viewer or,
  // for a search called directly, not at all.
  void OpenChapter(const std::string& bytes, bool forViewer = false) {
    folder.Write("chapter.txt", bytes);
    ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
    viewer::showWhileLoading = forViewer;
    toolkit::lastKey = 13;  // the Enter that chose the chapter
  }

  // Runs the search until the key script runs out, which stops it at a question.
  void SearchUntilKeysRunOut() { EXPECT_THROW(viewer::SearchCommand(), ScriptExhausted); }

  void ExpectSearchFinished() {
    EXPECT_EQ(toolkit::lastKey, toolkit::NoKey);
    EXPECT_FALSE(console::KeyWaiting());
    EXPECT_EQ(TrimmedRow(25), KeySummary);
    int x1, y1, x2, y2;
    console::WindowBounds(x1, y1, x2, y2);
    EXPECT_EQ(y1, 1);
    EXPECT_EQ(y2, 24);
    EXPECT_EQ(console::screen.attribute, ((toolkit::textBack & 7) << 4) | toolkit::textFore);
  }
};

TEST_F(Search, AsksForThePhraseInABox) {
  OpenChapter(MarkedLines(30, {}));
  SearchUntilKeysRunOut();
  EXPECT_EQ(testing_support::RowText(6).substr(27, 26), "What are you looking for? ");
  EXPECT_EQ(CellAt(28, 6).textColour(), toolkit::statusFore);
  EXPECT_EQ(CellAt(28, 6).background(), toolkit::statusBack % 8);
  EXPECT_EQ(CellAt(10, 5).glyph, 201);
  EXPECT_EQ(CellAt(9, 9).glyph, 219);
  EXPECT_EQ(TrimmedRow(1), "");  // the text area was cleared
  EXPECT_EQ(TrimmedRow(25), KeySummary);
  EXPECT_EQ(console::CursorRow(), 2);  // typing goes to the box's second row
  EXPECT_EQ(console::CursorColumn(), 1);
}

struct MatchCase {
  const char* name;
  std::vector<std::string> lines;
  std::string typed;
  int hitLine;  // 0: nothing found
};

TEST_F(Search, MatchesIgnoringTheCaseOfAsciiLettersOnly) {
  const std::string long70(70, 'k');
  const MatchCase cases[] = {
      {"empty phrase", {"anything at all"}, "", 0},
      {"small letters find capitals", {"one", "The QUICK fox"}, "quick", 2},
      {"mixed case", {"a MiXeD case"}, "mIxEd CaSe", 1},
      {"accented byte itself", {"caf\x82 au lait"}, "CAF\x82", 1},
      {"accented byte, other letters small", {"CAF\x82"}, "caf\x82", 1},
      {"small e-acute is not capital", {"CAF\x90"}, "caf\x82", 0},
      {"capital E-acute is not small", {"caf\x82"}, "CAF\x90", 0},
      {"bracket is not brace", {"a {b}"}, "[b]", 0},
      {"at sign is not backquote", {"a `b"}, "@b", 0},
      {"inside the phrase too", {"x{y} x`y"}, "x[y", 0},
      {"inside the phrase, at sign", {"x{y} x`y"}, "x@y", 0},
      {"blank counts", {"ab", "a b"}, "a b", 2},
      {"not across a line end", {"the quick", "brown fox"}, "quick brown", 0},
      {"trailing blank not at a line's end", {"the end", "next"}, "end ", 0},
      {"trailing blank inside a line", {"the end of it"}, "end ", 1},
      {"phrase longer than the line", {"abc"}, "abcd", 0},
      {"second candidate in a line", {"aab"}, "AB", 1},
      {"at the end of an 80-character line", {std::string(76, '.') + "Word"}, "word", 1},
      {"only the first 70 characters", {long70 + "zzz"}, long70 + "kkkkk", 1},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    OpenChapter(Joined(c.lines));
    AddKeys(0, c.typed + "\r");
    SearchUntilKeysRunOut();
    if (c.hitLine == 0) {
      EXPECT_EQ(TrimmedRow(25), NothingFound) << ScreenDump();
    } else {
      EXPECT_EQ(TrimmedRow(25), Question) << ScreenDump();
      EXPECT_EQ(viewer::current, c.hitLine);
      EXPECT_EQ(CellAt(1, c.hitLine).background(), toolkit::textFore % 8);  // row of the hit line
    }
  }
}

// The scan tests many columns at once; it must find exactly what testing each column in
// turn finds, in the same order. Lines of every length up to 80 and phrases of every
// length up to 70, in a small alphabet that holds both cases of letters, the bytes that
// differ from letters only in the 0x20 bit, and accented bytes.
TEST_F(Search, FindsWhatATestOfEachColumnInTurnFinds) {
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("aAtThH [{@`") + "\x82\x90\xA0";
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto pickLetter = [&] { return alphabet[static_cast<size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))]; };
  constexpr int LineCount = 120;
  std::string chapter[LineCount + 1];
  for (int line = 1; line <= LineCount; ++line) {
    int length = line % 7 == 0 ? 80 - pick(0, 2) : pick(0, 80);
    for (int k = 0; k < length; ++k) chapter[line] += pickLetter();
  }

  for (int trial = 0; trial < 60; ++trial) {
    // A piece of a line (at its end, around column 64 or anywhere) with some letters'
    // case changed, or a few random characters.
    std::string phrase;
    const bool nearColumn64 = trial % 4 == 1;  // from one of the longest lines
    const std::string& source = chapter[nearColumn64 ? 7 * pick(1, LineCount / 7) : pick(1, LineCount)];
    const int size = static_cast<int>(source.size());
    if (trial % 3 == 0 || size < 4) {
      for (int k = pick(1, 4); k > 0; --k) phrase += pickLetter();
    } else {
      int length = trial % 5 == 0 ? pick(1, std::min(size, 70)) : pick(4, std::min(size, 12));
      int start = trial % 2 == 0 ? size - length : std::min(nearColumn64 ? pick(56, 64) : pick(0, 80), size - length);
      phrase = source.substr(static_cast<size_t>(start), static_cast<size_t>(length));
      for (char& c : phrase)
        if (std::isalpha(static_cast<unsigned char>(c)) && pick(0, 1)) c = static_cast<char>(c ^ 0x20);
    }
    SCOPED_TRACE("phrase \"" + phrase + "\"");

    console::SetText(viewer::searchText, phrase);
    for (int k = 0; k < viewer::searchText.length; ++k)
      viewer::searchText.chars[k] = console::UpperCase(viewer::searchText.chars[k]);
    std::vector<std::pair<int, int>> expected;  // line and column of each hit
    const int n = viewer::searchText.length;
    for (int line = 1; line <= LineCount; ++line) {
      const auto* text = reinterpret_cast<const console::Byte*>(chapter[line].data());
      for (int column = 0; column + n <= static_cast<int>(chapter[line].size()); ++column) {
        int k = 0;
        while (k < n && console::UpperCase(text[column + k]) == viewer::searchText.chars[k]) ++k;
        if (k == n) expected.emplace_back(line, column + 1);
      }
    }

    // Enter answers every question, each at its own time, so the time at which the end
    // is acknowledged counts the hits. Then the scan is stopped at one chosen hit.
    const int hits = static_cast<int>(expected.size());
    for (int stopAt : {-1, hits == 0 ? -1 : pick(0, hits - 1)}) {
      console::headless::Start();
      for (int line = 1; line <= LineCount; ++line) {
        std::memset(viewer::lines[line].chars, 'a', sizeof viewer::lines[line].chars);  // past the line's end
        console::SetText(viewer::lines[line], chapter[line]);
      }
      viewer::lastLine = LineCount;
      viewer::moreAfter = false;
      viewer::moreBefore = false;
      int answers = stopAt < 0 ? hits : stopAt;
      for (int k = 1; k <= answers; ++k) AddKeys(10 * k, "\r");
      if (stopAt < 0) {
        AddKeys(10 * (hits + 1), "x");
        viewer::SearchBuffer();
        EXPECT_EQ(console::headless::NowMillis(), 10 * (hits + 1)) << hits << " hits expected";
      } else {
        EXPECT_THROW(viewer::SearchBuffer(), ScriptExhausted);
        EXPECT_EQ(viewer::current, expected[static_cast<size_t>(stopAt)].first);
        EXPECT_EQ(viewer::searchCol, expected[static_cast<size_t>(stopAt)].second);
      }
    }
  }
}

struct LayoutCase {
  const char* name;
  int chapterLines;
  int hitLine;
  int firstShown;   // line on row 1
  int lastShown;    // last line written below the hit
  int bottomAfter;  // current after cancelling
};

TEST_F(Search, HitScreenShowsTheHitWithItsContextAndCancelKeepsThePage) {
  const LayoutCase cases[] = {
      {"hit on line 1", 60, 1, 1, 24, 24},
      {"hit on line 5", 60, 5, 1, 24, 24},
      {"hit in the middle", 60, 30, 20, 43, 43},
      {"few lines below", 60, 55, 45, 60, 60},
      {"hit on the last line", 60, 60, 50, 60, 60},
      {"short chapter", 8, 3, 1, 8, 8},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    OpenChapter(MarkedLines(c.chapterLines, {c.hitLine}));
    AddKeys(0, "needle\r");
    SearchUntilKeysRunOut();

    int hitRow = c.hitLine - c.firstShown + 1;
    for (int row = 1; row <= 24; ++row) {
      int line = c.firstShown + row - 1;
      std::string expected = line > c.lastShown ? "" : "line " + std::to_string(line);
      if (line == c.hitLine) expected += " needle";
      EXPECT_EQ(TrimmedRow(row), expected) << ScreenDump();
      bool hit = row == hitRow;
      EXPECT_EQ(CellAt(1, row).textColour(), hit ? 1 : 15) << row;
      EXPECT_EQ(CellAt(1, row).background(), hit ? 7 : 1) << row;
    }
    EXPECT_EQ(TrimmedRow(25), Question);

    console::headless::Start();
    OpenChapter(MarkedLines(c.chapterLines, {c.hitLine}));
    AddKeys(0, "needle\r");
    AddKeys(10, "x");
    viewer::SearchCommand();
    EXPECT_EQ(viewer::current, c.bottomAfter);
    ExpectSearchFinished();
  }
}

TEST_F(Search, HitLineSwapsThePageColoursAndTheQuestionBlinksInTwoPieces) {
  toolkit::textFore = 14;
  toolkit::textBack = 2;
  toolkit::statusFore = 12;
  toolkit::statusBack = 3;
  OpenChapter(MarkedLines(30, {12}));
  AddKeys(0, "needle\r");
  SearchUntilKeysRunOut();

  EXPECT_EQ(CellAt(1, 11).textColour(), 2);  // line 12 on row 11, under lines 2..11
  EXPECT_EQ(CellAt(1, 11).background(), 14 % 8);
  EXPECT_EQ(CellAt(1, 10).textColour(), 14);
  EXPECT_EQ(CellAt(1, 10).background(), 2);
  EXPECT_EQ(CellAt(1, 12).textColour(), 14);

  EXPECT_EQ(testing_support::RowText(25).substr(8, 64),
            "Press [Enter] to continue search. Press any other key to cancel.");
  for (int column = 1; column <= 80; ++column) {
    const console::ScreenCell& cell = CellAt(column, 25);
    bool blinking = (column >= 16 && column <= 20) || (column >= 49 && column <= 61);
    EXPECT_EQ(cell.blinking(), blinking) << column;
    EXPECT_EQ(cell.textColour(), 12) << column;
    EXPECT_EQ(cell.background(), 3) << column;
  }
}

TEST_F(Search, LongLinesAboveAHitLeaveFewerLinesBelowIt) {
  const std::string wide(80, 'w');
  OpenChapter(Joined({wide, wide, wide, wide, "needle", "6", "7"}) + MarkedLines(40, {}));
  AddKeys(0, "needle\r");
  AddKeys(10, "x");
  viewer::SearchCommand();
  // Lines 1..4 take two rows each, the hit is on row 9, and 15 lines follow it.
  EXPECT_EQ(viewer::current, 20);
  ExpectSearchFinished();
}

TEST_F(Search, OverlappingHitsAreEachShown) {
  struct {
    const char* line;
    const char* typed;
    int hits;
  } cases[] = {{"aaaa", "aa", 3}, {"ab ab", "AB", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string first;
    for (int passed = 0; passed <= c.hits; ++passed) {
      console::headless::Start();
      OpenChapter(Joined({"before", c.line, "after"}));
      AddKeys(0, std::string(c.typed) + "\r");
      for (int k = 1; k <= passed; ++k) AddKeys(10 * k, "\r");  // typed while a hit is shown
      SearchUntilKeysRunOut();
      if (passed == c.hits) {
        EXPECT_EQ(TrimmedRow(25), NothingFound);
      } else if (passed == 0) {
        first = Cells();
        EXPECT_EQ(TrimmedRow(25), Question);
      } else {
        EXPECT_EQ(TrimmedRow(25), Question);
        EXPECT_EQ(Cells(), first) << "hit " << passed + 1;  // the same screen again
        EXPECT_EQ(console::headless::NowMillis(), 10 * passed);
      }
    }
  }
}

TEST_F(Search, NothingFoundEndsTheScanWithItsSweeps) {
  toolkit::soundOn = true;
  toolkit::statusFore = 4;
  toolkit::statusBack = 6;
  OpenChapter("");
  AddKeys(0, "abc\r");
  SearchUntilKeysRunOut();
  EXPECT_EQ(TrimmedRow(25), NothingFound);
  EXPECT_EQ(testing_support::RowText(25).substr(0, 76), std::string(NothingFound));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_FALSE(CellAt(column, 25).blinking());
    EXPECT_EQ(CellAt(column, 25).textColour(), 4);
    EXPECT_EQ(CellAt(column, 25).background(), 6);
  }
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), "");
  std::vector<int> heard;
  for (const auto& tone : console::headless::Tones()) heard.push_back(tone.hertz);
  EXPECT_EQ(heard, Sweep(false));  // played before the key is read

  console::headless::Start();
  OpenChapter("");
  AddKeys(0, "abc\r");
  AddKeys(1000, "x");
  viewer::SearchCommand();
  std::vector<int> expected = Sweep(false);
  for (bool rising : {false, true})
    for (int hertz : Sweep(rising)) expected.push_back(hertz);
  heard.clear();
  for (const auto& tone : console::headless::Tones()) heard.push_back(tone.hertz);
  EXPECT_EQ(heard, expected);
  EXPECT_GE(console::headless::Tones()[61].atMillis, 1000);
  EXPECT_EQ(viewer::current, 1);  // lastLine + 1 of the empty chapter
  ExpectSearchFinished();
}

TEST_F(Search, KeysTypedDuringTheReloadStartThePhraseAndLaterOnesAreDiscarded) {
  OpenChapter(MarkedLines(1000, {650}));
  AddKeys(0, "need");
  AddKeys(0, "le\rzz");  // "zz" waits while the scan runs
  AddKeys(10, "x");
  viewer::SearchCommand();
  EXPECT_EQ(console::headless::NowMillis(), 10);  // the question waited for x
  // Line 650 is in slot 350 of the window on lines 301..700; 13 lines follow it.
  EXPECT_EQ(viewer::fileLineMark, 700);
  EXPECT_EQ(viewer::current, 363);
  ExpectSearchFinished();
}

TEST_F(Search, KeysTypedWhileTheScanRunsNeverAnswerAQuestion) {
  toolkit::soundOn = true;  // each chime takes 240 ms, in which keys arrive
  OpenChapter(MarkedLines(30, {5, 20}));
  AddKeys(0, "needle\r");
  AddKeys(100, "y");  // during the first chime
  AddKeys(1000, "\r");
  AddKeys(1100, "\x1b");  // during the second chime
  AddKeys(2000, "x");
  viewer::SearchCommand();
  EXPECT_EQ(ChimesHeard(), 2);
  EXPECT_EQ(viewer::current, 30);  // cancelled at the second hit, lines 10..30 shown
  EXPECT_EQ(console::headless::NowMillis(), 2000);
  ExpectSearchFinished();
}

TEST_F(Search, ExtendedKeyCancelsAndItsScanCodeIsDiscarded) {
  OpenChapter(MarkedLines(30, {12}));
  AddKeys(0, "needle\r");
  AddKeys(10, std::string("\0H", 2));  // Up arrow
  viewer::SearchCommand();
  EXPECT_EQ(viewer::current, 12 + 13);
  ExpectSearchFinished();
}

// Through the reading screen.
class SearchFromViewer : public Search {
 protected:
  void Run(const std::string& chapter) {
    OpenChapter(chapter, true);
    viewer::ViewChapter();
  }
  // Rows 1..24 show lines firstLine..lastLine as MarkedLines wrote them.
  void ExpectPage(int firstLine, int lastLine, int marked = 0) {
    for (int row = 1; row <= 24; ++row) {
      int line = firstLine + row - 1;
      std::string expected = line > lastLine ? "" : "line " + std::to_string(line);
      if (line == marked) expected += " needle";
      EXPECT_EQ(TrimmedRow(row), expected) << ScreenDump();
      EXPECT_EQ(CellAt(1, row).background(), 1);
    }
    EXPECT_EQ(TrimmedRow(25), KeySummary);
  }
};

TEST_F(SearchFromViewer, SearchKeysOpenTheQuestion) {
  for (std::string keys : {"S", "s", "\x11" "F", "\x11" "f", "\x11\x06"}) {
    SCOPED_TRACE(keys);
    console::headless::Start();
    AddKeys(0, keys);
    OpenChapter(MarkedLines(60, {}), true);
    EXPECT_THROW(viewer::ViewChapter(), ScriptExhausted);
    EXPECT_EQ(testing_support::RowText(6).substr(27, 26), "What are you looking for? ");
  }
}

TEST_F(SearchFromViewer, CancelledHitBeyondTheFirstWindowIsWhereReadingGoesOn) {
  AddKeys(0, "Sneedle\r");
  AddKeys(10, "x");                      // cancels at line 650
  AddKeys(20, std::string("\0P", 2));   // Down
  AddKeys(30, "\x1b");
  Run(MarkedLines(1000, {650}));
  ExpectPage(641, 664, 650);
}

TEST_F(SearchFromViewer, PassingTheLastHitShowsTheChaptersLastPage) {
  AddKeys(0, "Sneedle\r");
  AddKeys(10, "\r");  // past the only hit
  AddKeys(20, "x");   // after "Nothing found."
  AddKeys(30, "\x1b");
  Run(MarkedLines(1000, {650}));
  ExpectPage(977, 1000);
  EXPECT_FALSE(console::KeyWaiting());
}

TEST_F(SearchFromViewer, EmptyChapterStaysBlank) {
  AddKeys(0, "Sabc\r");
  AddKeys(10, "x");
  AddKeys(20, "\x1b");
  Run("");
  ExpectPage(1, 0);
}

// In a book's code page other than 437 its own letter pairs fold too, in the window and
// in the file beyond it alike; in 437 the same bytes are other characters and stay apart.
TEST_F(Search, InANationalCodePageItsOwnLetterPairsFold) {
  const std::string small = "\xE9\xA5\xAD\xAE\xAA";    // щенок in 866
  const std::string capital = "\x99\x85\x8D\x8E\x8A";  // ЩЕНОК
  const std::string farLines = [&] {
    std::vector<std::string> lines;
    for (int k = 1; k <= 3000; ++k) lines.push_back(k == 2500 ? "a " + small + " b" : "line " + std::to_string(k));
    return Joined(lines);
  }();
  const struct {
    const char* name;
    int page;
    std::string chapter, typed;
    bool found;
  } cases[] = {
      {"small finds capitals", 866, Joined({"x", capital}), small, true},
      {"capitals find small", 866, Joined({small}), capital, true},
      {"mixed", 866, Joined({"\x99\xA5\x8D\xAE\x8A"}), "\xE9\x85\xAD\x8E\xAA", true},
      {"far beyond the window", 866, farLines, capital, true},
      {"far, ASCII beside the pair", 866, farLines, "A " + capital, true},
      {"850's accented pairs", 850, Joined({"CAF\x90"}), "caf\x82", true},
      {"ASCII folds only A to Z", 866, Joined({"\x49"}), "\xD5", false},
      {"437 keeps them apart", 437, Joined({small}), capital, false},
      {"437 keeps them apart far away", 437, farLines, capital, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    console::headless::Start();
    console::SetScreenCodePage(test.page);
    OpenChapter(test.chapter);
    AddKeys(0, test.typed + "\r");
    SearchUntilKeysRunOut();
    EXPECT_EQ(TrimmedRow(25), test.found ? Question : NothingFound) << ScreenDump();
  }
  console::SetScreenCodePage(437);
}

}  // namespace
