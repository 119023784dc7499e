// Where a Ctrl-Z ends a file's data before its last byte: the line it stands on, counted
// as the reader counts lines, or 0 when nothing but more Ctrl-Zs follows it.
#include "console/files/end_of_file_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/book_folder.h"

namespace {

using testing_support::BookFolder;

struct MarkCase {
  const char* name;
  std::string bytes;
  long long line;
};

TEST(EarlyEndMark, IsTheLineOfTheFirstCtrlZWithTextAfterIt) {
  const std::string block(64 * 1024, 'x');  // the size the file is read in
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
      {"in a later block", block + "\r\n" + block + "\x1Amore", 2},
      {"text only in the next block", block.substr(1) + "\x1A" + "more", 1},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    BookFolder folder;
    folder.Write("chapter.txt", c.bytes);
    EXPECT_EQ(console::EarlyEndMarkLine("chapter.txt"), c.line);
  }
}

TEST(EarlyEndMark, IsFoundUnderTheNameAsTheReaderFindsIt) {
  BookFolder folder;
  folder.Write("CHAPTER.TXT", "one\r\n\x1Atwo\r\n");
  EXPECT_EQ(console::EarlyEndMarkLine("chapter.txt"), 2);
  EXPECT_EQ(console::EarlyEndMarkLine("missing.txt"), 0);
}

}  // namespace
