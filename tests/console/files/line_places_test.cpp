// The places of lines noted while a file is read: found again at most as far before the
// line asked for as the budget's spacing leaves them, and never those of another file
// or of the file before it changed.
#include <gtest/gtest.h>

#include <string>

#include "console/files/line_places.h"
#include "console/files/text_file.h"
#include "tests/support/book_folder.h"

namespace {

using console::LinePlace;
using console::TextPlace;
using testing_support::BookFolder;

console::TextFile file;  // 64 KiB of buffer: kept off the stack, as in the program

class LinePlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("a.txt", "one\r\n");
    ASSERT_EQ(console::OpenTextFile(file, "a.txt"), 0);
  }
  void TearDown() override { console::CloseTextFile(file); }
  BookFolder folder;
};

// Each noted place is told by its line: offset line * 10, a LF to skip on odd lines.
TextPlace PlaceOfLine(long long line) { return {line * 10, line % 2 == 1}; }

TEST_F(LinePlaces, AreFoundAgainWithinTheSpacingTheBudgetLeaves) {
  constexpr long long Step = 300;
  constexpr long long HeldAtMost = console::LinePlacesBudget / 16;
  struct Case {
    long long noted;         // places noted, Step lines apart
    long long farthestBack;  // from the line asked for to the place found
  };
  for (const Case& c : {Case{10, Step - 1}, Case{HeldAtMost - 1, Step - 1}, Case{HeldAtMost * 3, 4 * Step - 1},
                        Case{HeldAtMost * 20, 32 * Step - 1}}) {
    SCOPED_TRACE(std::to_string(c.noted) + " places noted");
    ASSERT_EQ(console::OpenTextFile(file, "a.txt"), 0);
    folder.Write("a.txt", "one more line\r\n");  // another file's places are forgotten
    ASSERT_EQ(console::OpenTextFile(file, "a.txt"), 0);
    for (long long k = 1; k <= c.noted; ++k) console::NoteLinePlace(file, k * Step, PlaceOfLine(k * Step));
    for (long long line = 0; line <= (c.noted + 2) * Step; line += 97) {
      const LinePlace found = console::LinePlaceUpTo(file, line);
      ASSERT_LE(found.line, line);
      ASSERT_LE(line - found.line, line > c.noted * Step ? line - c.noted * Step + c.farthestBack : c.farthestBack)
          << line;
      const TextPlace expected = found.line == 0 ? TextPlace{} : PlaceOfLine(found.line);
      ASSERT_EQ(found.place.offset, expected.offset) << line;
      ASSERT_EQ(found.place.lineFeedToSkip, expected.lineFeedToSkip) << line;
    }
  }
}

TEST_F(LinePlaces, OfAFileChangedSinceItWasOpenedAreForgottenUntilItIsOpenedAgain) {
  console::NoteLinePlace(file, 300, PlaceOfLine(300));
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 300);
  folder.Write("a.txt", "one\r\ntwo\r\n");
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 0);
  console::NoteLinePlace(file, 600, PlaceOfLine(600));
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 0) << "noted from bytes that may have been read before";
  ASSERT_EQ(console::OpenTextFile(file, "a.txt"), 0);
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 0);
  console::NoteLinePlace(file, 600, PlaceOfLine(600));
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 600);
  // Opened again unchanged, the file keeps them.
  ASSERT_EQ(console::OpenTextFile(file, "a.txt"), 0);
  EXPECT_EQ(console::LinePlaceUpTo(file, 1000).line, 600);
}

}  // namespace
