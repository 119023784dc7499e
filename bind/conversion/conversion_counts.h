#pragma once
// What the conversion to the book's code page kept and could not keep as it was, counted
// for the report.

namespace bind {

struct ConversionCounts {
  long long held = 0;             // characters beyond ASCII the code page has, written as themselves
  long long nearest = 0;          // characters the code page lacks, written as a stand-in of the table
  long long transliterated = 0;   // characters the code page lacks, written in Latin letters
  long long unknown = 0;          // characters the code page lacks with no plain equivalent, written as '?'
  long long invalid = 0;          // bytes that start no UTF-8 character, written as '?'
};

}  // namespace bind
