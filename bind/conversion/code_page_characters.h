#pragma once
// One Unicode character as code page 437 writes it: itself when the code page has it,
// else the stand-in of the table, else its transliteration into Latin letters, else '?'.
#include <string>
#include <string_view>
#include <unordered_map>

#include "bind/conversion/conversion_counts.h"

namespace bind {

class CodePageCharacters {
 public:
  // The code page 437 bytes for c (code 128 and above; possibly none), counted in counts.
  std::string_view Bytes(char32_t c, ConversionCounts& counts);

 private:
  enum class Way { Kept, StandIn, Transliterated, Unknown };
  struct Written {
    std::string bytes;
    Way way;
  };
  Written Convert(char32_t c) const;
  // What was found for the characters met so far; emptied when it grows large.
  std::unordered_map<char32_t, Written> found_;
};

}  // namespace bind
