// Book files a real machine and a real book throw at the reader: a book.cfg of random
// bytes, of huge lines or odd line ends, one that is no readable file, titles far too
// long for the screen, and chapter names with "..", absolute paths and backslashes.
// The reader must not crash, report what it cannot read and go on where it can.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "shell/book_catalogue.h"
#include "shell/chapter_menu.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "toolkit/program_state.h"

namespace {

using console::CellAt;
using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::KeyBurst;
using testing_support::MarkedEntry;
using testing_support::NumberedLines;
using testing_support::RunProgram;
using testing_support::ScreenDump;
using testing_support::ShowsTitleScreen;
using testing_support::TrimmedRow;

const std::string Down("\0P", 2), Up("\0H", 2);
const std::string Esc = "\x1b";

// The instruction box and an untouched row 1: the screen neither scrolled nor was
// written outside the boxes' windows.
void ExpectTitleScreenInPlace() {
  EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(testing_support::RowText(23).substr(4, 29), "  then press the [Enter] key.");
  for (int row : {21, 24}) {
    EXPECT_EQ(CellAt(3, row).glyph, row == 21 ? 201 : 200);
    EXPECT_EQ(CellAt(39, row).glyph, row == 21 ? 187 : 188);
  }
}

// The catalogue as the screen needs it, whatever book.cfg held.
void ExpectCatalogueWithinBounds() {
  EXPECT_GE(shell::chapterCount, 1);
  EXPECT_LE(shell::chapterCount, 21);
  EXPECT_GE(shell::titleBoxWidth, 4);
  EXPECT_LE(shell::titleBoxWidth, 34);
  EXPECT_GE(shell::chapterTitleWidth, 4);
  EXPECT_LE(shell::chapterTitleWidth, 35);
  for (int k = 1; k <= shell::chapterCount; ++k)
    EXPECT_EQ(shell::chapterTitles[k].length, shell::chapterTitleWidth + 2);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(shell::titleLines[k].length, shell::titleBoxWidth);
}

// Every entry chosen in turn, each report (or chapter) left with Esc, then QUIT: the
// entries wrap round, so QUIT is reached whatever the number of chapters.
std::vector<KeyBurst> VisitEveryEntry() {
  std::vector<KeyBurst> bursts;
  long long at = 0;
  for (int k = 0; k < 22; ++k)
    for (const std::string& keys : {std::string("\r"), Esc, Down}) bursts.push_back({at += 1000, keys});
  return bursts;
}


// ---------------------------------------------------------------------------------
// book.cfg of random bytes.

std::string RandomConfig(unsigned seed, bool textLike) {
  std::mt19937 random(seed);
  std::string bytes(16 * 1024, ' ');
  for (char& byte : bytes) {
    const std::mt19937::result_type pick = random();
    if (!textLike) {
      byte = static_cast<char>(pick & 0xFF);
    } else if (pick % 8 == 0) {
      byte = '\r';  // short lines, so that every line of the format gets something
    } else if (pick % 16 == 1) {
      byte = '\n';
    } else {
      do byte = static_cast<char>(random() & 0xFF);
      while (byte == 26 || byte == '\r');
    }
  }
  return bytes;
}

TEST(BadBook, ABookCfgOfRandomBytes) {
  for (bool textLike : {false, true}) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(std::string(textLike ? "short lines of random bytes" : "bytes of every value") + ", seed " +
                   std::to_string(seed));
      BookFolder folder;
      folder.Write("book.cfg", RandomConfig(seed, textLike));
      EXPECT_EQ(RunProgram({}), KeysRanOut);
      ExpectCatalogueWithinBounds();
      ExpectTitleScreenInPlace();
      EXPECT_EQ(MarkedEntry(), 1);
      if (textLike) {
        EXPECT_GE(shell::chapterCount, 10);  // titles and names get their share
      }
      EXPECT_EQ(RunProgram(VisitEveryEntry()), 0);
    }
  }
}

// ---------------------------------------------------------------------------------
// book.cfg whole-file oddities.

struct ConfigCase {
  const char* name;
  std::string bytes;
  int entries;  // chapterCount with the QUIT entry
};

std::string WithLineEnds(std::string text, std::string_view lineEnd) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += lineEnd;
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

TEST(BadBook, BookCfgWithOddLineEndsOrNoLinesAtAll) {
  BookLayout two = testing_support::NumberedChapters(2);
  const std::string normal = ConfigText(two);
  const ConfigCase cases[] = {
      {"an empty file", "", 1},
      {"LF line ends only: one long first line", WithLineEnds(normal, "\n"), 1},
      {"CR line ends only", WithLineEnds(normal, "\r"), 3},
      {"LF CR line ends: every line keeps a LF", WithLineEnds(normal, "\n\r"), 3},
      {"a hundred thousand CRs", std::string(100000, '\r'), 1},
      {"an end mark first", "\x1a" + normal, 1},
      {"an end mark in the chapter titles", normal.substr(0, normal.find("Chapter 2")) + "\x1a" + normal, 2},
      {"64 KB of NUL bytes", std::string(64 * 1024, '\0'), 1},
      {"a single line of 4 MB", std::string(4 << 20, 'x'), 1},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    BookFolder folder;
    folder.Write("book.cfg", c.bytes);
    folder.Write("chap1.txt", NumberedLines("chap1", 30));
    EXPECT_EQ(RunProgram({}), KeysRanOut);
    EXPECT_EQ(shell::chapterCount, c.entries);
    ExpectCatalogueWithinBounds();
    ExpectTitleScreenInPlace();
    EXPECT_EQ(RunProgram(VisitEveryEntry()), 0);
  }
}

TEST(BadBook, TitleNameAndFileLinesOfTenThousandCharacters) {
  BookFolder folder;
  BookLayout layout;
  layout.titles = {std::string(10000, 'T'), "Second line"};
  layout.chapters = {"First chapter", std::string(10000, 'C')};
  layout.fileNames = {"chap1.txt", std::string(10000, 'n')};
  folder.Write("book.cfg", ConfigText(layout));
  folder.Write("chap1.txt", NumberedLines("chap1", 30));
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  // Each long line is cut and the rest of it skipped, so the lines after it keep their places.
  EXPECT_EQ(shell::titleBoxWidth, 34);
  EXPECT_EQ(shell::titleLines[1].view(), std::string(34, 'T'));
  EXPECT_EQ(shell::titleLines[2].view(), std::string(11, ' ') + "Second line" + std::string(12, ' '));
  EXPECT_EQ(shell::chapterCount, 3);
  EXPECT_EQ(shell::chapterTitles[2].view(), " " + std::string(35, 'C') + " ");
  EXPECT_EQ(shell::fileNames[1].view(), "chap1.txt");
  EXPECT_EQ(shell::fileNames[2].view(), std::string(12, 'n'));
  ExpectTitleScreenInPlace();
  EXPECT_EQ(testing_support::RowText(5).substr(4, 34), std::string(34, 'T'));  // from column tx + 2 = 5

  EXPECT_EQ(RunProgram({{0, "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "chap1 1") << ScreenDump();
  EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "CANNOT READ FILE: " + std::string(12, 'n')) << ScreenDump();
  EXPECT_EQ(RunProgram({{0, "\r"}, {1000, Esc}, {2000, Down + "\r"}, {3000, "x"}, {4000, Esc}}), 0);
}

// Columns 1..40 of every row, glyph and attribute of each cell.
std::vector<std::string> LeftHalf() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    std::string cells;
    for (int column = 1; column <= 40; ++column) {
      cells += static_cast<char>(CellAt(column, row).glyph);
      cells += static_cast<char>(CellAt(column, row).attribute);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Twenty chapters whose titles are all 68 characters long: stored cut to 35, the menu
// fills columns 41..80 and rows 2..25 exactly, whichever entry is highlighted.
TEST(BadBook, TwentyChapterTitlesOfSixtyEightCharacters) {
  BookLayout layout;
  for (int k = 1; k <= 20; ++k) {
    std::string title = "Chapter " + std::to_string(k) + ": ";
    for (char c = 'a'; title.size() < 68; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) title += c;
    layout.chapters.push_back(title);
    layout.fileNames.push_back("chap" + std::to_string(k) + ".txt");
  }
  BookFolder folder;
  folder.Write("chap20.txt", NumberedLines("chap20", 30));

  // The left half as a book with one short chapter shows it: nothing of the menu is there.
  BookLayout small;
  small.chapters = {"Short"};
  small.fileNames = {"chap1.txt"};
  folder.Write("book.cfg", ConfigText(small));
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  const std::vector<std::string> leftHalf = LeftHalf();
  folder.Write("book.cfg", ConfigText(layout));

  for (int highlighted : {1, 20, 21}) {
    SCOPED_TRACE("entry " + std::to_string(highlighted) + " highlighted");
    std::string keys;
    for (int k = 1; k < highlighted; ++k) keys += Down;
    EXPECT_EQ(RunProgram({{0, keys}}), KeysRanOut);
    ASSERT_EQ(shell::chapterTitleWidth, 35);
    ASSERT_EQ(shell::menuTopRow, 2);
    EXPECT_EQ(MarkedEntry(), highlighted);
    const std::vector<std::string> left = LeftHalf();
    for (size_t row = 1; row <= 25; ++row)
      EXPECT_EQ(left[row - 1], leftHalf[row - 1]) << "row " << row << "\n" << ScreenDump();
    // The frame on columns 42..80 and rows 2..24, the entries between, the shadow in
    // column 41 and row 25, and the last cell of the screen left alone.
    const std::string frameRow(37, static_cast<char>(205));
    EXPECT_EQ(testing_support::RowText(2).substr(41), "\xC9" + frameRow + "\xBB") << ScreenDump();
    EXPECT_EQ(testing_support::RowText(24).substr(41), "\xC8" + frameRow + "\xBC");
    for (int k = 1; k <= 21; ++k) {
      const int row = 2 + k;
      std::string entry = k <= 20 ? " " + layout.chapters[static_cast<size_t>(k - 1)].substr(0, 35) + " " : " QUIT" + std::string(32, ' ');
      if (k == highlighted) entry[0] = '\0';
      EXPECT_EQ(testing_support::RowText(row).substr(41), "\xBA" + entry + "\xBA") << "row " << row;
    }
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(CellAt(41, row).glyph, 219) << "row " << row;
    EXPECT_EQ(testing_support::RowText(25).substr(40), std::string(39, static_cast<char>(219)) + " ");
  }

  // The last chapter opens, and its entry is highlighted again afterwards.
  EXPECT_EQ(RunProgram({{0, Up + Up + "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "chap20 1") << ScreenDump();
  EXPECT_EQ(RunProgram({{0, Up + Up + "\r"}, {1000, Esc}}), KeysRanOut);
  EXPECT_EQ(MarkedEntry(), 20);
  ExpectTitleScreenInPlace();
  EXPECT_EQ(RunProgram({{0, Up + Up + "\r"}, {1000, Esc}, {2000, Esc}}), 0);
}

// Control bytes in titles (a LF left by a Unix editor, a backspace) are shown as their
// glyphs: acting on them would move the cursor and, on a box's last row, scroll the box's
// window, which holds the right frame column, so the frames would come apart.
TEST(BadBook, TitlesWithControlBytesLeaveTheFramesWhole) {
  BookFolder folder;
  BookLayout layout;
  layout.titles = {"A\n\n\n\n\n\n\nB", "line two"};
  layout.chapters = {"One\n\n\n\nx", "Two", "Three\b\b\b\b\b\b\bZ"};
  layout.fileNames = {"a", "b", "c"};
  folder.Write("book.cfg", ConfigText(layout));
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  const int titleLeft = (40 - shell::titleBoxWidth) / 2, titleRight = titleLeft + shell::titleBoxWidth + 3;
  const int menuLeft = (40 - shell::chapterTitleWidth) / 2 + 40, menuRight = menuLeft + shell::chapterTitleWidth + 3;
  for (int row = 4; row <= 10; ++row)
    EXPECT_EQ(CellAt(titleRight, row).glyph, 186) << "row " << row << "\n" << ScreenDump();
  EXPECT_EQ(CellAt(titleRight, 11).glyph, 188);
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(CellAt(menuRight, row).glyph, 186) << "row " << row;
  EXPECT_EQ(CellAt(menuLeft, 8).glyph, 200);
  EXPECT_EQ(CellAt(menuRight, 8).glyph, 188);
}

// ---------------------------------------------------------------------------------
// book.cfg that is no readable file: the report of a missing book.cfg, never blocking.

TEST(BadBook, ABookCfgThatIsNoReadableFileIsReportedAsMissing) {
  struct NotAFile {
    const char* what;
    std::function<void()> make;
  };
  const NotAFile cases[] = {
      {"a folder", [] { ASSERT_EQ(mkdir("book.cfg", 0755), 0); }},
      {"a FIFO with no writer", [] { ASSERT_EQ(mkfifo("book.cfg", 0600), 0); }},
      {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "book.cfg"), 0); }},
      {"a link to /dev/null", [] { ASSERT_EQ(symlink("/dev/null", "book.cfg"), 0); }},
      {"a dangling link", [] { ASSERT_EQ(symlink("nowhere.cfg", "book.cfg"), 0); }},
      {"a socket",
       [] {
         int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(descriptor, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "book.cfg");
         EXPECT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(descriptor);
       }},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.what);
    BookFolder folder;
    c.make();
    EXPECT_EQ(RunProgram({}), KeysRanOut);
    EXPECT_EQ(TrimmedRow(2), "Cannot find file BOOK.CFG, which is essential.") << ScreenDump();
    EXPECT_EQ(TrimmedRow(3), "Press any key to return to DOS");
    EXPECT_EQ(RunProgram({{0, "x"}}), 0);
  }
}

// ---------------------------------------------------------------------------------
// Chapter names: a backslash is a folder separator, letter case is found as on the PC,
// and names that leave the book's folder are refused.

struct NameCase {
  std::string name;
  std::string firstRow;  // the chapter's first line, or the report
};

std::string Report(const std::string& name) { return "CANNOT READ FILE: " + name; }

TEST(BadBook, ChapterNamesWithFoldersDotsAndAbsolutePaths) {
  const NameCase cases[] = {
      {"chap.txt", "inside"},
      {"sub\\chap.txt", "in sub"},
      {"SUB\\CHAP.TXT", "in sub"},
      {"sub/chap.txt", "in sub"},
      {".\\chap.txt", "inside"},
      {"x..y", "two dots inside a name"},
      {"...", "a name of three dots"},
      {"..\\chap.txt", Report("..\\chap.txt")},
      {"../chap.txt", Report("../chap.txt")},
      {"sub\\..\\c.txt", Report("sub\\..\\c.txt")},
      {"sub\\..", Report("sub\\..")},
      {"/etc/passwd", Report("/etc/passwd")},
      {"\\etc\\passwd", Report("\\etc\\passwd")},
      {"C:\\chap.txt", Report("C:\\chap.txt")},
      {"sub\\", Report("sub\\")},
      {std::string("chap.txt\0", 9), Report(std::string("chap.txt\0", 9))},
      {"chapter-one.txt", Report("chapter-one.")},  // cut to 12 characters
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    BookFolder folder;
    // The book lies in book/ of the temporary folder, so that ".." would find a file.
    ASSERT_EQ(mkdir("book", 0755), 0);
    ASSERT_EQ(mkdir("book/sub", 0755), 0);
    folder.Write("chap.txt", "outside the book\r\n");
    folder.Write("book/chap.txt", "inside\r\n");
    folder.Write("book/c.txt", "inside\r\n");
    folder.Write("book/sub/chap.txt", "in sub\r\n");
    folder.Write("book/x..y", "two dots inside a name\r\n");
    folder.Write("book/...", "a name of three dots\r\n");
    BookLayout layout;
    layout.chapters = {"The Chapter"};
    layout.fileNames = {c.name};
    folder.Write("book/book.cfg", ConfigText(layout));
    std::filesystem::current_path("book");
    EXPECT_EQ(RunProgram({{0, "\r"}}), KeysRanOut);
    EXPECT_EQ(TrimmedRow(1), c.firstRow) << ScreenDump();
    EXPECT_EQ(RunProgram({{0, "\r"}, {1000, Esc}, {2000, Esc}}), 0);
  }
}

}  // namespace
