#pragma once
// The characters of a text beyond ASCII, counted for each code page the reader shows by
// whether that page has them, to choose the page that holds most of the text.
#include <array>
#include <unordered_map>

#include "console/screen/code_pages.h"

namespace bind {

constexpr int CodePageCount = 6;

class CodePageCensus {
 public:
  CodePageCensus() { table_.fill(Unknown); }
  // Counts c in every page that has it; ASCII and the no-break space (which every page
  // has) are left out.
  void Count(char32_t c);
  // The page that holds the most of the characters counted; of pages that hold as many,
  // the first of console::CodePages() (437).
  int Choice() const;
  // Whether hiragana or katakana were counted: the text is Japanese.
  bool SawKana() const { return kana_ > 0; }

 private:
  unsigned PagesOf(char32_t c);
  std::array<long long, CodePageCount> held_{};
  long long kana_ = 0;
  // Which pages have a character (a bit for each): below U+3000 (the alphabets,
  // punctuation, signs and box parts) in a table filled as they come, Unknown until then;
  // above, as found so far, emptied when it grows large.
  static constexpr char32_t TableEnd = U'\u3000';
  static constexpr unsigned char Unknown = 0xFF;
  std::array<unsigned char, TableEnd> table_;
  std::unordered_map<char32_t, unsigned> pagesOf_;
};

}  // namespace bind
