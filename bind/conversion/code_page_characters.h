#pragma once
// Unicode characters as a code page (437, or another the reader shows) writes them: a
// character the code page has as itself,
// one the table of stand-ins has as its stand-in; the others, taken together as they come
// in a run (so that the transliteration sees syllables and words, not single characters),
// in Latin letters; and what even that leaves outside the code page as '?'.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bind/conversion/conversion_counts.h"

namespace bind {

class CodePageCharacters {
 public:
  explicit CodePageCharacters(int page) : page_(page) {}
  // The text is Japanese: kanji are read as Japanese even in a run without kana.
  void ReadKanjiAsJapanese() {
    japanese_ = true;
    runs_.clear();
  }
  // The code page's bytes for c (code 128 and above; possibly none), counted in counts;
  // false when neither the code page nor the table has it: c belongs in a run.
  bool Direct(char32_t c, std::string_view& bytes, ConversionCounts& counts);
  // The code page's bytes for a run of characters Direct has not, counted in counts.
  std::string_view Transliterated(const std::u32string& run, ConversionCounts& counts);

 private:
  struct DirectAnswer {
    std::string bytes;
    bool found;
    bool standIn;
  };
  struct RunAnswer {
    std::string bytes;
    long long unknown;  // characters written as '?'
  };
  DirectAnswer FindDirect(char32_t c) const;
  std::optional<std::string> StandInFor(char32_t c) const;
  RunAnswer FindTransliterated(const std::u32string& run);
  int page_;
  bool japanese_ = false;
  // What was found so far; each emptied when it grows large.
  std::unordered_map<char32_t, DirectAnswer> direct_;
  std::unordered_map<std::u32string, RunAnswer> runs_;
};

}  // namespace bind
