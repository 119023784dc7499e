// Text files of the book's folder: line ends, the end mark, long lines, the block
// boundary, skipping, reopening, finding names as on the PC and refusing the rest.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "console/files/text_file.h"
#include "tests/support/book_folder.h"

namespace {

using console::TextFileBufferSize;
using testing_support::BookFolder;
using testing_support::NumberedLines;
using Lines = std::vector<std::string>;

console::TextFile file;  // 64 KiB of buffer: kept off the stack, as in the program

std::string ReadLine(int capacity = 80) {
  console::Byte text[255];
  int length = console::ReadTextLine(file, text, capacity);
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

Lines ReadRest(int capacity = 80) {
  Lines lines;
  while (!console::AtEndOfFile(file)) lines.push_back(ReadLine(capacity));
  return lines;
}

Lines ReadAll(std::string_view name, int capacity = 80) {
  EXPECT_EQ(console::OpenTextFile(file, name), 0) << name;
  Lines lines = ReadRest(capacity);
  console::CloseTextFile(file);
  return lines;
}

class TextFile : public ::testing::Test {
 protected:
  void TearDown() override { console::CloseTextFile(file); }
  BookFolder folder;
};

struct LinesCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

TEST_F(TextFile, LineEndsAndTheEndMark) {
  const std::string x100(100, 'x');
  const LinesCase cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR alone", "ab\rcd\r", {"ab", "cd"}},
      {"LF alone is an ordinary character", "ab\ncd\r\nef", {"ab\ncd", "ef"}},
      {"only one LF belongs to the line end", "ab\r\n\ncd", {"ab", "\ncd"}},
      {"CR CR LF", "ab\r\r\ncd", {"ab", "", "cd"}},
      {"empty lines", "\r\n\r\n\r", {"", "", ""}},
      {"an empty file", "", {}},
      {"a last line without a line end", "ab\r\ncd", {"ab", "cd"}},
      {"Ctrl-Z ends the file mid-line", "ab\r\ncd\x1a" "ef\r\ngh\r\n", {"ab", "cd"}},
      {"Ctrl-Z at the start", "\x1a" "ab\r\n", {}},
      {"Ctrl-Z after a CR", "ab\r\x1a\ncd\r\n", {"ab"}},
      {"nothing after Ctrl-Z is read, in later blocks neither",
       "ab\r\n\x1a" + std::string(2 * TextFileBufferSize, 'z') + "\r\nmore\r\n", {"ab"}},
      {"Ctrl-Z in a later block", std::string(TextFileBufferSize + 10, 'y') + "\r\nab\x1a\r\ncd", {std::string(80, 'y'), "ab"}},
      {"Ctrl-Z in the skipped rest of a long line", x100 + "\x1a" "ab\r\n", {x100.substr(0, 80)}},
      {"a long line keeps 80, the next line is whole", x100 + "\r\nnext\r\n", {x100.substr(0, 80), "next"}},
      {"exactly 80", x100.substr(0, 80) + "\r\nnext", {x100.substr(0, 80), "next"}},
      {"every other byte as it is", std::string("\0\x01\x7f\x80\xff\t", 6) + "\r\n",
       {std::string("\0\x01\x7f\x80\xff\t", 6)}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("chapter.txt", c.bytes);
    EXPECT_EQ(ReadAll("chapter.txt"), c.lines);
  }
}

TEST_F(TextFile, TheEndGivesEmptyLines) {
  folder.Write("chapter.txt", "one\r\n");
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_FALSE(console::AtEndOfFile(file));
  EXPECT_EQ(ReadLine(), "one");
  EXPECT_TRUE(console::AtEndOfFile(file));
  EXPECT_EQ(ReadLine(), "");
  console::SkipTextLines(file, 10);
  EXPECT_EQ(ReadLine(), "");
  EXPECT_TRUE(console::AtEndOfFile(file));
}

// Short lines up to the block's end, then a line whose CR sits at offset crAt, so that a
// CR LF is split between two blocks or lies just before or after the boundary.
std::string BoundaryChapter(int crAt, std::string_view afterCr) {
  std::string bytes;
  int count = 0;
  while (static_cast<int>(bytes.size()) < crAt - 200) bytes += "line " + std::to_string(++count) + "\r\n";
  bytes += std::string(static_cast<size_t>(crAt) - bytes.size(), 'p');
  bytes += '\r';
  bytes += afterCr;
  return bytes + "after\r\nlast\r\n";
}

TEST_F(TextFile, LineEndsAtTheBlockBoundary) {
  for (int crAt : {TextFileBufferSize - 2, TextFileBufferSize - 1, TextFileBufferSize}) {
    for (std::string_view afterCr : {"\n", ""}) {
      SCOPED_TRACE(testing::Message() << "CR at " << crAt << (afterCr.empty() ? " alone" : " LF"));
      std::string bytes = BoundaryChapter(crAt, afterCr);
      folder.Write("chapter.txt", bytes);
      Lines lines = ReadAll("chapter.txt");
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[lines.size() - 2], "after");
      EXPECT_EQ(lines.back(), "last");

      // Skipping to the padded line's end lands on "after" just the same.
      ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
      console::SkipTextLines(file, static_cast<long long>(lines.size()) - 2);
      EXPECT_EQ(ReadRest(), (Lines{"after", "last"}));
    }
  }
}

TEST_F(TextFile, LinesLongerThanABlock) {
  std::string huge(2 * TextFileBufferSize + 100, 'h');
  huge[0] = 'H';
  folder.Write("chapter.txt", "first\r\n" + huge + "\r\nnext\r\n" + huge);
  EXPECT_EQ(ReadAll("chapter.txt"), (Lines{"first", "H" + huge.substr(1, 79), "next", "H" + huge.substr(1, 79)}));

  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  console::SkipTextLines(file, 2);
  EXPECT_EQ(ReadLine(), "next");
  console::SkipTextLines(file, 1);
  EXPECT_TRUE(console::AtEndOfFile(file));
}

TEST_F(TextFile, SkipTextLinesCountsExactly) {
  folder.Write("chapter.txt", NumberedLines("line", 20000));  // several blocks
  for (long long skip : {0LL, 1LL, 2LL, 499LL, 5000LL, 5461LL, 19998LL}) {
    SCOPED_TRACE(skip);
    ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
    console::SkipTextLines(file, skip);
    EXPECT_EQ(ReadLine(), "line " + std::to_string(skip + 1));
    EXPECT_EQ(ReadLine(), "line " + std::to_string(skip + 2));
  }
  // Reading and skipping mixed, then skipping past the end.
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "line 1");
  console::SkipTextLines(file, 10);
  EXPECT_EQ(ReadLine(), "line 12");
  console::SkipTextLines(file, 19987);
  EXPECT_EQ(ReadLine(), "line 20000");
  EXPECT_TRUE(console::AtEndOfFile(file));
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  console::SkipTextLines(file, 20000);
  EXPECT_TRUE(console::AtEndOfFile(file));
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  console::SkipTextLines(file, 1LL << 40);
  EXPECT_TRUE(console::AtEndOfFile(file));

  // Line ends other than CR LF count the same way as when reading.
  folder.Write("other.txt", "a\rb\nc\r\n\rd\x1a" "e\r");
  ASSERT_EQ(console::OpenTextFile(file, "other.txt"), 0);
  console::SkipTextLines(file, 2);
  EXPECT_EQ(ReadRest(), (Lines{"", "d"}));
}

TEST_F(TextFile, ReopeningStartsOver) {
  folder.Write("chapter.txt", NumberedLines("line", 3));
  folder.Write("other.txt", "other\r\n");
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "line 1");
  EXPECT_EQ(ReadLine(), "line 2");
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "line 1");
  ReadRest();
  ASSERT_EQ(console::OpenTextFile(file, file.name.view()), 0);  // its own name
  EXPECT_EQ(ReadRest(), (Lines{"line 1", "line 2", "line 3"}));
  ASSERT_EQ(console::OpenTextFile(file, "other.txt"), 0);
  EXPECT_EQ(ReadRest(), (Lines{"other"}));
  // After the end mark closed the file early, reopening still works.
  folder.Write("marked.txt", "a\r\n\x1a" "b\r\n");
  EXPECT_EQ(ReadAll("marked.txt"), (Lines{"a"}));
  EXPECT_EQ(ReadAll("marked.txt"), (Lines{"a"}));
}

TEST_F(TextFile, NamesAreFoundIgnoringLetterCase) {
  ASSERT_EQ(mkdir("Part1", 0755), 0);
  folder.Write("BOOK.CFG", "upper\r\n");
  folder.Write("Chap1.TXT", "chapter one\r\n");
  folder.Write("Part1/Chap2.Txt", "chapter two\r\n");
  EXPECT_EQ(ReadAll("book.cfg"), (Lines{"upper"}));
  EXPECT_EQ(ReadAll("CHAP1.txt"), (Lines{"chapter one"}));
  EXPECT_EQ(ReadAll("part1\\CHAP2.TXT"), (Lines{"chapter two"}));
  EXPECT_EQ(ReadAll("Part1/chap2.txt"), (Lines{"chapter two"}));

  // The exact name wins over one in another case.
  folder.Write("book.cfg", "lower\r\n");
  EXPECT_EQ(ReadAll("book.cfg"), (Lines{"lower"}));
  EXPECT_EQ(ReadAll("BOOK.CFG"), (Lines{"upper"}));
  EXPECT_NE(console::OpenTextFile(file, "chap1.txt.bak"), 0);
  EXPECT_NE(console::OpenTextFile(file, "chap"), 0);
}

TEST_F(TextFile, RefusedNames) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  ASSERT_EQ(symlink("/dev/null", "null"), 0);
  folder.Write("secret.txt", "secret\r\n");
  folder.Write("sub/inner.txt", "inner\r\n");
  const std::string absolute = folder.path() + "/secret.txt";
  // A name too long to keep must not open the file its first characters name.
  const std::string tooLong(300, 'a');
  folder.Write(tooLong.substr(0, console::TextFileNameCapacity), "cut\r\n");
  const std::string refused[] = {
      "",
      absolute,
      "\\" + absolute.substr(1),
      "../" + folder.path().substr(folder.path().rfind('/') + 1) + "/secret.txt",
      "sub/../secret.txt",
      "sub\\..\\secret.txt",
      "..",
      "sub",
      "sub\\",
      "pipe",
      "null",
      "missing.txt",
      std::string("secret.txt\0x", 12),
      tooLong,
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_NE(console::OpenTextFile(file, name), 0);
    EXPECT_TRUE(console::AtEndOfFile(file));
    EXPECT_EQ(ReadLine(), "");
  }
  // A backslash is the folder separator.
  EXPECT_EQ(ReadAll("sub\\inner.txt"), (Lines{"inner"}));
  EXPECT_EQ(ReadAll(".\\secret.txt"), (Lines{"secret"}));
}

TEST_F(TextFile, AFileThatShrinksWhileOpenReadsAsEmptyPastItsEnd) {
  std::string bytes = NumberedLines("line", 30000);
  folder.Write("chapter.txt", bytes);
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "line 1");
  ASSERT_EQ(truncate("chapter.txt", 100), 0);
  Lines rest = ReadRest();
  // What the first block held still reads; nothing after it does.
  ASSERT_LT(rest.size(), 7000u);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest[0], "line 2");
  EXPECT_EQ(ReadLine(), "");
  console::SkipTextLines(file, 100000);
  EXPECT_TRUE(console::AtEndOfFile(file));

  // Shrinking to nothing in the middle of skipping.
  folder.Write("chapter.txt", bytes);
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  console::SkipTextLines(file, 10);
  ASSERT_EQ(truncate("chapter.txt", 0), 0);
  console::SkipTextLines(file, 100000);
  EXPECT_TRUE(console::AtEndOfFile(file));
  EXPECT_EQ(ReadLine(), "");
}

TEST_F(TextFile, SkipTextLinesTellsWhetherTheLinesWereThere) {
  struct Case {
    const char* name;
    std::string bytes;
    long long count;
    bool passed;
    Lines rest;
  };
  const Case cases[] = {
      {"exactly the lines", "a\r\nb\r\n", 2, true, {}},
      {"a last line without a line end", "a\r\nb", 2, true, {}},
      {"one line too many", "a\r\nb", 3, false, {}},
      {"a last LF after CR LF", "a\r\n\n", 2, true, {}},
      {"more lines after", "a\r\nb\r\nc\r\n", 2, true, {"c"}},
      {"the end mark", "a\r\x1a" "b\r\n", 2, false, {}},
      {"an empty file", "", 1, false, {}},
      {"no lines asked for", "a\r\n", 0, true, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("chapter.txt", c.bytes);
    ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
    EXPECT_EQ(console::SkipTextLines(file, c.count), c.passed);
    EXPECT_EQ(ReadRest(), c.rest);
  }
}

TEST_F(TextFile, SkipTextLinesWithoutStopsAtALineThatHoldsTheText) {
  struct Case {
    const char* name;
    std::string bytes;
    long long count;
    const char* text;
    bool passed;
  };
  const std::string filler = NumberedLines("line", 10);
  const Case cases[] = {
      {"nowhere", filler, 10, "NEEDLE", true},
      {"in any case", filler + "a nEeDlE here\r\n", 11, "NEEDLE", false},
      {"in a line after the ones passed", filler + "needle\r\n", 10, "NEEDLE", true},
      {"in a last line without a line end", filler + "xneedle", 20, "NEEDLE", false},
      {"not across a line end", filler + "nee\r\ndle\r\n", 12, "NEEDLE", true},
      {"not across a CR alone", filler + "nee\rdle\r", 12, "NEEDLE", true},
      {"not after the end mark", filler + "\x1a" "needle\r\n", 10, "NEEDLE", true},
      {"a byte that is not a letter only as it is", filler + "NEEDLE`\r\n", 11, "NEEDLE@", true},
      {"an empty text nowhere", filler, 10, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("chapter.txt", c.bytes);
    ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
    EXPECT_EQ(console::SkipTextLinesWithout(file, c.count, c.text), c.passed);
  }
  // The text across the end of a block: each of its places there.
  for (int start = TextFileBufferSize - 6; start <= TextFileBufferSize; ++start) {
    SCOPED_TRACE(start);
    std::string bytes(static_cast<size_t>(TextFileBufferSize) * 2, 'x');
    for (int at = 100; at < start - 100; at += 50) bytes[static_cast<size_t>(at)] = '\r';
    bytes.replace(static_cast<size_t>(start), 6, "needle");
    folder.Write("chapter.txt", bytes);
    ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
    EXPECT_FALSE(console::SkipTextLinesWithout(file, 1LL << 40, "NEEDLE"));
    ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
    EXPECT_TRUE(console::SkipTextLinesWithout(file, 3, "NEEDLE")) << "in a line after the ones passed";
  }
}

// Passing many stretches at once ends as passing them one call at a time: as many
// stretches, the same places, on chapters of every line end, with the text here and
// there and across the blocks' edges, and with a byte 26.
TEST_F(TextFile, SkipStretchesWithoutPassesAsManyCallsWould) {
  std::mt19937 random(5);
  const char* const ends[] = {"\r\n", "\r", "\r\n", "\n\r"};
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    while (bytes.size() < 3u * TextFileBufferSize) {
      bytes += std::string(random() % (round % 2 ? 140 : 12), 'a' + static_cast<char>(round % 26));
      if (random() % 400 == 0) bytes += "neEDle";
      bytes += ends[random() % 4];
    }
    if (round % 5 == 4) bytes[bytes.size() - 1000 - random() % 9000] = 26;
    folder.Write("chapter.txt", bytes);
    for (const char* text : {"", "NEEDLE"})
      for (long long count : {1LL, 7LL, 300LL})
        for (long long most : {1LL, 3LL, 1LL << 40}) {
          SCOPED_TRACE("round " + std::to_string(round) + ", text \"" + text + "\", stretches of " +
                       std::to_string(count) + ", at most " + std::to_string(most));
          ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
          long long expected = 0;
          console::TextPlace expectedLast, expectedNext;
          while (expected < most) {
            console::TextPlace start = console::PlaceOf(file);
            if (!console::SkipTextLinesWithout(file, count, text)) break;
            ++expected;
            expectedLast = start;
            expectedNext = console::PlaceOf(file);
          }
          ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
          console::TextPlace last, next;
          ASSERT_EQ(console::SkipStretchesWithout(file, count, most, text, last, next), expected);
          EXPECT_EQ(last.offset, expectedLast.offset);
          EXPECT_EQ(last.lineFeedToSkip, expectedLast.lineFeedToSkip);
          EXPECT_EQ(next.offset, expectedNext.offset);
          EXPECT_EQ(next.lineFeedToSkip, expectedNext.lineFeedToSkip);
        }
  }
}

// A text is never made of the end of one line and the start of a line in a later block.
TEST_F(TextFile, SkipStretchesWithoutJoinsNoBytesAcrossALineEnd) {
  std::string bytes(static_cast<size_t>(TextFileBufferSize) - 3, 'x');
  bytes += "nee";
  while (bytes.size() < 2u * TextFileBufferSize - 1) bytes += bytes.size() % 50 == 0 ? '\r' : 'y';
  bytes += "\rdle\r";
  folder.Write("chapter.txt", bytes);
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  console::TextPlace last, next;
  long long lines = 0;
  for (char b : bytes) lines += b == '\r';
  EXPECT_EQ(console::SkipStretchesWithout(file, 1, 1LL << 40, "NEEDLE", last, next), lines);
}

TEST_F(TextFile, ReturningToAPlaceReadsOnFromThere) {
  // Lines of the first block, one whose CR ends the block (its LF starts the next), then
  // many blocks more.
  std::string bytes = BoundaryChapter(TextFileBufferSize - 1, "\n") + NumberedLines("more", 40000);
  folder.Write("chapter.txt", bytes);
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  Lines first = ReadRest();
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  std::vector<console::TextPlace> places;
  std::vector<size_t> lineOfPlace;
  for (size_t line = 0; line < first.size(); ++line) {
    if (line % 997 == 0 || (line > 0 && first[line - 1].substr(0, 2) == "pp")) {
      places.push_back(console::PlaceOf(file));
      lineOfPlace.push_back(line);
    }
    ReadLine();
  }
  ASSERT_GT(places.size(), 40u);
  // Backwards, so that every return is to a place in an earlier block or the same one.
  for (size_t k = places.size(); k-- > 0;) {
    console::ReturnToPlace(file, places[k]);
    EXPECT_EQ(ReadLine(), first[lineOfPlace[k]]) << "place " << k;
    EXPECT_EQ(ReadLine(), first[lineOfPlace[k] + 1]);
  }
  // The place after the line whose CR ends the first block still skips its LF.
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  size_t padded = 0;
  while (first[padded].substr(0, 2) != "pp") ++padded;
  console::SkipTextLines(file, static_cast<long long>(padded) + 1);
  console::TextPlace afterPadded = console::PlaceOf(file);
  EXPECT_TRUE(afterPadded.lineFeedToSkip);
  EXPECT_EQ(ReadLine(), "after");
  console::SkipTextLines(file, 30000);
  console::ReturnToPlace(file, afterPadded);
  EXPECT_EQ(ReadLine(), "after");
}

TEST_F(TextFile, KeptBytesReadAsTheyWereReadAfterTheFileChanged) {
  std::string old = NumberedLines("old", 20000);
  folder.Write("chapter.txt", old);
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "old 1");
  console::TextPlace place = console::PlaceOf(file);
  console::KeepUnreadBytes(file);
  folder.Write("chapter.txt", NumberedLines("new", 30000));
  console::SkipTextLines(file, 15000);  // into blocks read from the new file
  console::ReturnToPlace(file, place);
  // The rest of the first block as it was read, then the new file after that block.
  Lines rest = ReadRest();
  ASSERT_GT(rest.size(), 100u);
  EXPECT_EQ(rest[0], "old 2");
  size_t firstNew = 0;
  while (firstNew < rest.size() && rest[firstNew].substr(0, 3) == "old") ++firstNew;
  ASSERT_LT(firstNew, rest.size());
  size_t oldBytes = 0;
  for (size_t k = 0; k <= firstNew; ++k) oldBytes += (k == 0 ? std::string("old 1") : rest[k - 1]).size() + 2;
  EXPECT_LE(oldBytes, static_cast<size_t>(TextFileBufferSize) + 20) << "only the first block was kept";
  // Without keeping, the return reads the file as it is now.
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  EXPECT_EQ(ReadLine(), "new 1");
  place = console::PlaceOf(file);
  folder.Write("chapter.txt", old);
  console::SkipTextLines(file, 15000);
  console::ReturnToPlace(file, place);
  EXPECT_EQ(ReadLine(), "old 2");
}

}  // namespace
