// Long lines broken for the 80-column page with a column to spare: at most 79 characters a
// piece, a piece ends before a word, a word longer than that is cut at 79, and no
// character is lost.
#include "bind/conversion/line_wrapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string Repeated(char c, size_t count) { return std::string(count, c); }

class CollectedLines final : public bind::LineOutput {
 public:
  void TakeLine(std::string_view line) override { lines.emplace_back(line); }
  Lines lines;
};

Lines Wrapped(const std::string& line) {
  CollectedLines collected;
  bind::LineBreaker breaker(collected, '>');
  for (char c : line) breaker.Put(c);
  breaker.EndLine();
  return collected.lines;
}

TEST(LineWrapping, BreaksBeforeAWordAndCutsOnlyWordsLongerThanThePage) {
  const std::string a78 = Repeated('a', 78), a79 = Repeated('a', 79), b10 = Repeated('b', 10);
  const struct {
    const char* name;
    std::string line;
    Lines pieces;
  } cases[] = {
      {"empty", "", {""}},
      {"exactly 79", a79, {a79}},
      {"exactly 80 is broken", Repeated('a', 39) + " " + Repeated('b', 40),
       {Repeated('a', 39) + " ", Repeated('b', 40)}},
      {"a word starting in column 80", a78 + " " + b10, {a78 + " ", b10}},
      {"a word ending in column 79 goes down, the blank after it would not fit",
       Repeated('a', 69) + " " + Repeated('b', 9) + " c", {Repeated('a', 69) + " ", Repeated('b', 9) + " c"}},
      {"a run of blanks across column 79 is cut", Repeated('a', 75) + "       " + b10,
       {Repeated('a', 75) + "    ", "   " + b10}},
      {"a word of 80 is cut at 79", Repeated('w', 80), {Repeated('w', 79), "w"}},
      {"a word longer than the page", Repeated('w', 200), {Repeated('w', 79), Repeated('w', 79), Repeated('w', 42)}},
      {"indentation before a long word is no place to break", "    " + Repeated('w', 90),
       {"    " + Repeated('w', 75), Repeated('w', 15)}},
      {"blanks only", Repeated(' ', 90), {Repeated(' ', 79), Repeated(' ', 11)}},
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
      EXPECT_LE(piece.size(), 79u);
      joined += piece;
    }
    ASSERT_EQ(joined, line) << "seed " << seed;
  }
}

// A line given in pieces of any length is broken as the same line given byte by byte,
// a fixed one too.
TEST(LineWrapping, PiecesBreakAsTheirBytes) {
  const std::string line = Repeated('a', 70) + " " + Repeated('b', 30) + "   " + Repeated('c', 200) + " d";
  for (bool fixed : {false, true}) {
    CollectedLines bytewise;
    bind::LineBreaker byBytes(bytewise, '>');
    if (fixed) byBytes.KeepFixed();
    for (char c : line) byBytes.Put(c);
    byBytes.EndLine();
    for (size_t length : {1u, 2u, 7u, 79u, 80u, 81u, 160u, 1000u}) {
      SCOPED_TRACE(std::to_string(length) + (fixed ? " fixed" : ""));
      CollectedLines collected;
      bind::LineBreaker breaker(collected, '>');
      if (fixed) breaker.KeepFixed();
      for (size_t at = 0; at < line.size(); at += length) breaker.Put(std::string_view(line).substr(at, length));
      breaker.EndLine();
      EXPECT_EQ(collected.lines, bytewise.lines);
    }
  }
}

}  // namespace
