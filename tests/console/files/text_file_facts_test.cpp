// What a text file holds beyond the lines the reader keeps, gathered in one pass of whole
// blocks: held to the file read line by line as the reader reads it, over files of every
// shape near the edges of the blocks, and the cases the book check names one by one.
#include "console/files/text_file_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/book_folder.h"

namespace {

using console::Byte;
using console::TextFacts;
using testing_support::BookFolder;

TextFacts FactsOf(const std::string& bytes) {
  BookFolder folder;
  folder.Write("chapter.txt", bytes);
  console::TextFile file;
  EXPECT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  TextFacts facts;
  console::GatherTextFileFacts(file, facts);
  console::CloseTextFile(file);
  return facts;
}

// The length of a UTF-8 sequence of more than one byte at bytes[0], within the line.
int SequenceLength(const Byte* bytes, int available) {
  const Byte c = bytes[0];
  const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || length > available) return 0;
  for (int k = 1; k < length; ++k)
    if ((bytes[k] & 0xC0) != 0x80) return 0;
  return length;
}

// The same facts found the plain way: each line read with ReadTextLine and looked at byte
// by byte, and the file's bytes searched again for a 26.
TextFacts FactsLineByLine(const std::string& bytes) {
  BookFolder folder;
  folder.Write("chapter.txt", bytes);
  console::TextFile file;
  EXPECT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  TextFacts facts;
  static Byte line[1 << 20];
  while (!console::AtEndOfFile(file)) {
    const int length = console::ReadTextLine(file, line, sizeof line);
    const long long number = ++facts.lines;
    if (length == facts.lineWidth && facts.fullLines++ == 0) facts.firstFull = number;
    if (length > facts.lineWidth && facts.longLines++ == 0) facts.firstLong = number;
    for (int i = 0; i < length; ++i) {
      const Byte c = line[i];
      if (c == '\n' && facts.firstLineFeed == 0) facts.firstLineFeed = number;
      if (c == '\t' && facts.firstTab == 0) facts.firstTab = number;
      if (c < 32 && c != '\t' && c != '\n' && facts.controls++ == 0) {
        facts.firstControlLine = number;
        facts.firstControl = c;
      }
      if (c < 0x80) continue;
      const int sequence = SequenceLength(line + i, length - i);
      if (sequence == 0) {
        ++facts.strayHighBytes;
        continue;
      }
      if (facts.utf8Sequences++ == 0) facts.firstUtf8 = number;
      i += sequence - 1;
    }
  }
  console::CloseTextFile(file);
  const size_t mark = bytes.find('\x1A');
  if (mark != std::string::npos && bytes.find_first_not_of('\x1A', mark) != std::string::npos)
    facts.endMarkLine = 1 + static_cast<long long>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(mark), '\r'));
  return facts;
}

// The facts found, without the state of the pass.
std::vector<long long> Found(const TextFacts& f) {
  return {f.lines,    f.fullLines,        f.firstFull,    f.longLines,     f.firstLong,      f.firstLineFeed,
          f.firstTab, f.controls,         f.firstControlLine, f.firstControl, f.utf8Sequences, f.firstUtf8,
          f.strayHighBytes, f.endMarkLine};
}

const std::string Block(64 * 1024, 'x');  // the size the file is read in
std::string Text(int length) { return std::string(static_cast<size_t>(length), 'a'); }

struct MarkCase {
  const char* name;
  std::string bytes;
  long long line;
};

TEST(TextFileFacts, AnEarlyEndMarkIsTheLineOfTheFirstCtrlZWithTextAfterIt) {
  const MarkCase cases[] = {
      {"no Ctrl-Z", "one\r\ntwo\r\n", 0},
      {"one at the very end", "one\r\ntwo\r\n\x1A", 0},
      {"a run of them at the end", "one\r\ntwo\r\n\x1A\x1A\x1A", 0},
      {"an empty file", "", 0},
      {"inside a line", "one\r\ntw\x1Ao\r\n", 2},
      {"at the start of a line", "one\r\ntwo\r\n\x1Athree\r\n", 3},
      {"the first of two", "one\r\n\x1Atwo\r\n\x1A", 2},
      {"a line end after it", "one\r\n\x1A\r\n", 2},
      {"line feeds alone end no line", "one\ntwo\n\x1Athree", 1},
      {"carriage returns alone do", "one\rtwo\r\x1Athree", 3},
      {"in a later block", Block + "\r\n" + Block + "\x1Amore", 2},
      {"text only in the next block", Block.substr(1) + "\x1A" + "more", 1},
      {"a run of them up to the next block", Block.substr(3) + "\x1A\x1A\x1A\x1A\x1A" + "more", 1},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FactsOf(c.bytes).endMarkLine, c.line);
  }
}

struct FactCase {
  const char* name;
  std::string bytes;
  std::vector<long long> found;  // as Found lists them
};

TEST(TextFileFacts, EachFactIsCountedWithTheLineItIsFirstOn) {
  const std::string line = Text(60) + "\r\n";
  const FactCase cases[] = {
      //                                          lines full  first long first LF tab ctl line byte utf8 first stray mark
      {"an empty file", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a last line without its end", "one\r\ntwo", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"lines of 79, 80 and 81", Text(79) + "\r\n" + Text(80) + "\r\n" + Text(81) + "\r\n" + Text(80),
       {4, 2, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"80 with its LF in the next chunk", Text(63) + "\r" + "\n" + Text(80) + "\r\n", {2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"80 across two blocks", Block.substr(40) + "\r\n" + Text(40) + Text(40) + "\r\n",
       {2, 1, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a LF alone is one of the 80", line + Text(79) + "\n\r\n", {2, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a tab", line + "a\tb\r\n", {2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
      {"control bytes", line + line + "a\x1B[1mb\f\b" + std::string(1, '\0') + "\x01\x1F\r\n", {3, 0, 0, 0, 0, 0, 0, 6, 3, 27, 0, 0, 0, 0}},
      {"UTF-8 and code page 437", line + "caf\xC3\xA9 \x82t\xE2\x82\xAC\xF0\x9F\x98\x80\r\n", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 0}},
      {"a sequence broken by a line end", "\xE2\x82\r\n\x82\r\n", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}},
      {"a sequence broken by a plain byte", "\xE2" "a\x82\xAC", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}},
      {"a sequence at the very end", "ab\xE2\x82", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
      {"a sequence across two blocks", Block.substr(1) + "\xC3\xA9", {1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
      {"nothing after the mark counts", "one\r\nt\x1A\x01\t\xFF\n" + Text(80) + "\r\n", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
  };
  for (const FactCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FactsOf(c.bytes)), c.found);
  }
}

// Random files of lines of every length near 80 and every shape of line end, with tabs,
// control bytes, bytes above 127 and the odd 26, some long enough to cross blocks.
TEST(TextFileFacts, AreWhatReadingTheFileLineByLineFinds) {
  std::mt19937 random(2027);
  const std::string pieces[] = {"\r\n", "\r", "\n", "\t", "\x1B", std::string(1, '\0'), "\xC3\xA9", "\xE2\x82\xAC",
                                "\xE2\x82", "\x82", "\xFF", "\x1A"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const size_t size = round % 10 == 0 ? 200000 : 1 + random() % 3000;
    const std::mt19937::result_type oddRate = 1 + random() % 40;
    while (bytes.size() < size) {
      bytes += Text(static_cast<int>(random() % 90));
      if (random() % oddRate == 0) {
        const std::string& piece = pieces[random() % std::size(pieces)];
        if (piece != "\x1A" || random() % 8 == 0) bytes += piece;
      }
      bytes += random() % 5 == 0 ? "\r" : "\r\n";
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(Found(FactsOf(bytes)), Found(FactsLineByLine(bytes)));
  }
}

TEST(TextFileFacts, AreFoundUnderTheNameAsTheReaderFindsIt) {
  BookFolder folder;
  folder.Write("CHAPTER.TXT", "one\r\n\x1Atwo\r\n");
  console::TextFile file;
  ASSERT_EQ(console::OpenTextFile(file, "chapter.txt"), 0);
  TextFacts facts;
  console::GatherTextFileFacts(file, facts);
  console::CloseTextFile(file);
  EXPECT_EQ(facts.endMarkLine, 2);
}

}  // namespace
