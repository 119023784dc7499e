// Long lines broken for the 80-column page: at most 80 characters a piece, a piece ends
// before a word, a word longer than the page is cut at 80, and no character is lost.
#include "bind/line_wrapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string Repeated(char c, size_t count) { return std::string(count, c); }

Lines Wrapped(const std::string& line) {
  Lines lines;
  bind::AppendWrapped(line, lines);
  return lines;
}

TEST(LineWrapping, BreaksBeforeAWordAndCutsOnlyWordsLongerThanThePage) {
  const std::string a79 = Repeated('a', 79), a80 = Repeated('a', 80), b10 = Repeated('b', 10);
  const struct {
    const char* name;
    std::string line;
    Lines pieces;
  } cases[] = {
      {"empty", "", {""}},
      {"exactly 80", a80, {a80}},
      {"81 with a blank at 40", Repeated('a', 39) + " " + Repeated('b', 41),
       {Repeated('a', 39) + " ", Repeated('b', 41)}},
      {"a word starting in column 81", a79 + " " + b10, {a79 + " ", b10}},
      {"a word ending in column 80 goes down, the blank after it would not fit",
       Repeated('a', 70) + " " + Repeated('b', 9) + " c", {Repeated('a', 70) + " ", Repeated('b', 9) + " c"}},
      {"a run of blanks across column 80 is cut", Repeated('a', 75) + "       " + b10,
       {Repeated('a', 75) + "     ", "  " + b10}},
      {"a word longer than the page", Repeated('w', 200), {Repeated('w', 80), Repeated('w', 80), Repeated('w', 40)}},
      {"indentation before a long word is no place to break", "    " + Repeated('w', 90),
       {"    " + Repeated('w', 76), Repeated('w', 14)}},
      {"blanks only", Repeated(' ', 90), {Repeated(' ', 80), Repeated(' ', 10)}},
      {"several pieces",
       Repeated('a', 50) + " " + Repeated('b', 50) + " " + Repeated('c', 50),
       {Repeated('a', 50) + " ", Repeated('b', 50) + " ", Repeated('c', 50)}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Wrapped(test.line), test.pieces);
  }
}

// Every piece fits, and the pieces put together give the line back, for lines of words
// of every length up to longer than the page.
TEST(LineWrapping, KeepsEveryCharacter) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::string line;
    unsigned state = static_cast<unsigned>(seed);
    while (line.size() < 400) {
      state = state * 1103515245u + 12345u;
      line += Repeated(static_cast<char>('a' + state % 26), (state >> 8) % 95);
      line += Repeated(' ', 1 + (state >> 16) % 3);
    }
    const Lines pieces = Wrapped(line);
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_LE(piece.size(), 80u);
      joined += piece;
    }
    ASSERT_EQ(joined, line) << "seed " << seed;
  }
}

}  // namespace
