#pragma once
// Ordinary text turned into the lines the reader shows: code page 437 characters, every
// kind of line end (LF, CR LF, CR) taken as one, tabs expanded to 8-column stops, no
// end-of-file mark, and no line longer than the 80 columns of the reading page.
#include <string>
#include <string_view>
#include <vector>

#include "bind/character_decoding.h"

namespace bind {

constexpr int TabWidth = 8;
constexpr int ChapterTitleLength = 35;  // what the reader keeps of a chapter title

struct ConversionCounts {
  long long nearest = 0;  // characters code page 437 lacks, written as their nearest plain ones
  long long unknown = 0;  // characters code page 437 lacks with no plain equivalent, written as '?'
  long long invalid = 0;  // bytes that start no UTF-8 character, written as '?'
};

struct ConvertedChapter {
  std::vector<std::string> lines;  // code page 437, each at most 80 characters, no line ends
  std::string title;               // the first non-blank line, trimmed, cut to 35; empty if none
  ConversionCounts counts;
};

ConvertedChapter ConvertChapter(std::string_view bytes, Encoding from);

// One line of text (a title) in code page 437, its tabs expanded.
std::string ConvertLine(std::string_view bytes, Encoding from, ConversionCounts& counts);

// A line without the blanks at its ends, cut to 35 characters: a chapter title.
std::string ChapterTitle(std::string_view line);

}  // namespace bind
