#pragma once
// What the conversion to code page 437 could not keep as it was, counted for the report.

namespace bind {

struct ConversionCounts {
  long long nearest = 0;          // characters code page 437 lacks, written as a stand-in of the table
  long long transliterated = 0;   // characters code page 437 lacks, written in Latin letters
  long long unknown = 0;          // characters code page 437 lacks with no plain equivalent, written as '?'
  long long invalid = 0;          // bytes that start no UTF-8 character, written as '?'
};

}  // namespace bind
