// Reading book.cfg by line position, and finishing the chapter list into menu entries.
#include "shell/book_catalogue.h"
#include "shell/book_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless/headless_backend.h"
#include "shell/program.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "toolkit/program_state.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;

// The last line gets its CR LF too, so the text always ends on a finished line. The pair matters:
// the LF-only case below shows that a bare LF does not end one.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Blanks(size_t count, size_t width) { return std::vector<std::string>(count, std::string(width, ' ')); }

// Copies of the shell's and toolkit's globals, held as plain strings so two results can be
// compared field by field. The tables fill it by position, so the order of the fields matters.
struct Catalogue {
  std::vector<std::string> titleLines;  // 1 to 5, as centred
  int titleBoxWidth;
  bool soundOn;
  bool centreTitles;
  std::vector<std::string> chapters;    // as stored, before the list is finished
  std::vector<std::string> fileNames;   // 1 to chapterCount
  int chapterTitleWidth;
};

// The result is a snapshot, but the shell's globals keep what was read after the return. Two tests
// below rely on that and call FinishChapterList on them next.
Catalogue ReadCatalogue(const std::string& configBytes) {
  BookFolder folder;
  folder.Write("book.cfg", configBytes);
  console::headless::Start();
  // The settings are globals shared by all the cases, so start values go in before each read.
  // Otherwise a "no sound" from one case could linger into the next.
  toolkit::SetToolkitStartValues();
  shell::SetShellStartValues();
  shell::ReadBookConfig();
  Catalogue read{{}, shell::titleBoxWidth, toolkit::soundOn, shell::centreTitles, {}, {}, shell::chapterTitleWidth};
  for (int k = 1; k <= 5; ++k) read.titleLines.emplace_back(shell::titleLines[k].view());
  // The title count bounds the file names as well. A surplus name is therefore not collected, and
  // a title without a name gives an empty string.
  for (int k = 1; k <= shell::chapterCount; ++k) {
    read.chapters.emplace_back(shell::chapterTitles[k].view());
    read.fileNames.emplace_back(shell::fileNames[k].view());
  }
  return read;
}

void ExpectCatalogue(const Catalogue& read, const Catalogue& expected) {
  EXPECT_EQ(read.titleLines, expected.titleLines);
  EXPECT_EQ(read.titleBoxWidth, expected.titleBoxWidth);
  EXPECT_EQ(read.soundOn, expected.soundOn);
  EXPECT_EQ(read.centreTitles, expected.centreTitles);
  EXPECT_EQ(read.chapters, expected.chapters);
  EXPECT_EQ(read.fileNames, expected.fileNames);
  EXPECT_EQ(read.chapterTitleWidth, expected.chapterTitleWidth);
}

// In the expected title lines an empty string is shorthand for a line of blanks as wide as the
// title box; the test loop expands it.
struct LayoutCase {
  const char* name;
  std::string bytes;
  Catalogue expected;
};

// The layout under test: title lines on 1 to 5, sound on 6, alignment on 7, chapter titles on 8 to
// 27, file names from 28.
TEST(BookCatalogue, ReadsTheLinesByPosition) {
  const std::string lfOnly = "Line one\nLine two\nno sound\ncenter\nChapter\nfile.txt\n";
  const std::string long40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  BookLayout spread;
  spread.chapters = {"", "Nine", "", "", "", "", "", "Fifteen"};
  spread.chapters.resize(20);
  spread.chapters[19] = "Twenty-seven";
  spread.fileNames = {"a.txt", "b.txt", "c.txt", "never.txt"};
  // The five names sit in title slots, so position makes them titles: ten chapters, ten empty file
  // names, and a width of 9 from "three.txt".
  BookLayout direct;
  direct.chapters = {"One", "Two", "Three", "Four", "Five", "one.txt", "two.txt", "three.txt", "four.txt", "five.txt"};
  BookLayout longName;
  longName.chapters = {"First", "Second"};
  longName.fileNames = {"averylongfilename.txt", "second.txt"};
  // Only a truly empty line is skipped. The three blanks count as a title and take blank.txt, so
  // real.txt still goes with "Real".
  BookLayout blankTitle;
  blankTitle.chapters = {"", "   ", "Real"};
  blankTitle.fileNames = {"blank.txt", "real.txt"};

  const LayoutCase cases[] = {
      {"empty file", "", {Blanks(5, 4), 4, true, false, {}, {}, 4}},
      {"ends after line 7", Lines({"T", "", "", "", "", "no sound", "center"}),
       {{" T  ", "    ", "    ", "    ", "    "}, 4, false, true, {}, {}, 4}},
      {"Ctrl-Z ends the data mid-line", "Title\r\nSec\x1aond\r\nno sound\r\ncenter\r\nChapter\r\nx.txt\r\n",
       {{"Title", " Sec ", "     ", "     ", "     "}, 5, true, false, {}, {}, 4}},
      {"LF alone ends no line", lfOnly, {{lfOnly.substr(0, 34), "", "", "", ""}, 34, true, false, {}, {}, 4}},
      {"titles on lines 9, 15 and 27", ConfigText(spread),
       {{"A Test Book", "", "", "", ""}, 11, true, false, {"Nine", "Fifteen", "Twenty-seven"},
        {"a.txt", "b.txt", "c.txt"}, 12}},
      {"names directly after the titles", ConfigText(direct),
       {{"A Test Book", "", "", "", ""}, 11, true, false, direct.chapters, std::vector<std::string>(10), 9}},
      {"title line over 34 characters", Lines({long40, "Next", "", "", "", "no sound"}),
       {{long40.substr(0, 34), std::string(15, ' ') + "Next" + std::string(15, ' '), "", "", ""}, 34, false, false, {}, {}, 4}},
      {"file name over 12 characters", ConfigText(longName),
       {{"A Test Book", "", "", "", ""}, 11, true, false, {"First", "Second"}, {"averylongfil", "second.txt"}, 6}},
      {"a line of blanks is a chapter title", ConfigText(blankTitle),
       {{"A Test Book", "", "", "", ""}, 11, true, false, {"   ", "Real"}, {"blank.txt", "real.txt"}, 4}},
  };
  // The expansion uses the expected box width, not the one read, so a wrong width cannot hide
  // itself. Entries already written out in blanks are not empty and stay as they are.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue expected = c.expected;
    // Blank title lines are centred to the box width like the others.
    for (std::string& line : expected.titleLines)
      if (line.empty()) line = std::string(static_cast<size_t>(expected.titleBoxWidth), ' ');
    ExpectCatalogue(ReadCatalogue(c.bytes), expected);
  }
}

// A line differing by case, spacing or spelling leaves the default in place: sound on, titles not
// centred.
TEST(BookCatalogue, SoundAndAlignmentLinesMatchOnlyExactly) {
  struct SettingCase {
    std::string line;
    bool matches;
  };
  const SettingCase soundLines[] = {{"no sound", true}, {"No sound", false}, {" no sound", false},
                                    {"no sound ", false}, {"no  sound", false}, {"", false}};
  for (const SettingCase& c : soundLines) {
    SCOPED_TRACE("sound line '" + c.line + "'");
    BookLayout layout;
    layout.sound = c.line;
    // Negated because the matching line turns sound off, whereas "center" below turns centring on.
    EXPECT_EQ(ReadCatalogue(ConfigText(layout)).soundOn, !c.matches);
  }
  const SettingCase alignmentLines[] = {{"center", true}, {"Center", false}, {"centre", false},
                                        {"center ", false}, {" center", false}, {"", false}};
  for (const SettingCase& c : alignmentLines) {
    SCOPED_TRACE("alignment line '" + c.line + "'");
    BookLayout layout;
    layout.alignment = c.line;
    EXPECT_EQ(ReadCatalogue(ConfigText(layout)).centreTitles, c.matches);
  }
}

// The left side gets half the spare blanks, rounded down. In a box of 6, "abc" has 3 spare, 1 left
// and 2 right; "x" has 5, 2 left and 3 right.
TEST(BookCatalogue, CentresTitleLinesWithTheOddBlankOnTheRight) {
  const Catalogue read = ReadCatalogue(Lines({"abcdef", "ab", "abc", "", "x"}));
  EXPECT_EQ(read.titleBoxWidth, 6);
  EXPECT_EQ(read.titleLines, (std::vector<std::string>{"abcdef", "  ab  ", " abc  ", "      ", "  x   "}));
}

TEST(BookCatalogue, TitleBoxWidthRunsFromFourToThirtyFour) {
  EXPECT_EQ(ReadCatalogue(Lines({"ab"})).titleBoxWidth, 4);
  EXPECT_EQ(ReadCatalogue(Lines({"", "", std::string(34, 'w')})).titleBoxWidth, 34);
  EXPECT_EQ(ReadCatalogue(Lines({std::string(50, 'w')})).titleBoxWidth, 34);
}

TEST(BookCatalogue, ChapterTitlesAreStoredCutToThirtyFiveCharacters) {
  const std::string title68(68, 'L');
  BookLayout layout;
  layout.chapters = {title68, std::string(36, 'M'), std::string(35, 'N'), "Short"};
  const Catalogue read = ReadCatalogue(ConfigText(layout));
  EXPECT_EQ(read.chapters,
            (std::vector<std::string>{std::string(35, 'L'), std::string(35, 'M'), std::string(35, 'N'), "Short"}));
  // The width comes from the title as cut, not from its 68 characters in the file.
  EXPECT_EQ(read.chapterTitleWidth, shell::StoredTitleLength);

  // Finishing appends QUIT, taking the count from 4 to 5, and pads each entry to the width plus a
  // blank on either side: 35 + 2 = 37, so " Short" gets 31 more blanks.
  shell::FinishChapterList();
  ASSERT_EQ(shell::chapterCount, 5);
  EXPECT_EQ(shell::chapterTitles[1].view(), " " + std::string(35, 'L') + " ");
  EXPECT_EQ(shell::chapterTitles[4].view(), " Short" + std::string(31, ' '));
  EXPECT_EQ(shell::chapterTitles[5].view(), " QUIT" + std::string(32, ' '));
}

struct PadCase {
  bool centred;
  std::vector<std::string> entries;  // "A", "Chapter", then QUIT
};

// Width 7 gives entries of 9. Centred, QUIT has 3 spare blanks, 1 left and 2 right, plus the outer
// blank on each side.
TEST(BookCatalogue, FinishChapterListPadsEveryEntryToTheMenuWidth) {
  const PadCase cases[] = {
      {false, {" A       ", " Chapter ", " QUIT    "}},
      {true, {"    A    ", " Chapter ", "  QUIT   "}},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.centred ? "centred" : "left-aligned");
    // The state a read would leave is set by hand for each case, since finishing changes the count
    // and rewrites the titles in place.
    shell::SetShellStartValues();
    shell::chapterCount = 2;
    console::SetText(shell::chapterTitles[1], "A");
    console::SetText(shell::chapterTitles[2], "Chapter");
    shell::chapterTitleWidth = 7;
    shell::centreTitles = c.centred;
    shell::FinishChapterList();
    // An ASSERT, so a wrong count stops the test before the entries are compared.
    ASSERT_EQ(shell::chapterCount, 3);
    for (size_t k = 1; k <= 3; ++k) EXPECT_EQ(shell::chapterTitles[k].view(), c.entries[k - 1]) << k;
  }
}

// With no titles the width stays at its minimum of 4, exactly the length of QUIT, so the entry
// needs only its two outer blanks.
TEST(BookCatalogue, NoChaptersLeavesOnlyTheQuitEntry) {
  ReadCatalogue(Lines({"Title", "", "", "", "", "", ""}));
  EXPECT_EQ(shell::chapterCount, 0);
  shell::FinishChapterList();
  EXPECT_EQ(shell::chapterCount, 1);
  EXPECT_EQ(shell::chapterTitles[1].view(), " QUIT ");
  EXPECT_EQ(shell::chapterTitleWidth, 4);
}

}  // namespace
