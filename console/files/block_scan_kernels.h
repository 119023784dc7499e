#pragma once
// The scans of block_scan.h written once over 64-byte chunks. A file that includes this
// defines Lanes, with
//   static uint64_t Matching(const Byte* at, Byte wanted, Byte fold):
// bit k set when (at[k] | fold) == wanted, for k = 0..63,
// and is compiled for the instructions that Lanes uses. A Lanes may also define
//   static uint64_t LineEnds(const Byte* at, bool& marked): the bits of the CRs, and
//     whether any of the 64 bytes is a 26, from one load of them;
//   static uint64_t Candidates(const Byte* at, int middle, int last, const TextEnds& ends):
//     the starts whose first, middle and last bytes match, combined before they are
//     taken out of the vectors;
//   static bool CountLineEnds(const Byte* at, int& found): the CRs of GroupBytes bytes
//     counted into found without taking each chunk's out of the vectors; false (found
//     untouched) when one of the bytes is a 26;
// the scans use Matching for what a Lanes does not define. Everything here has internal
// linkage, so that the variants built with different instructions never mix.
#include <bit>
#include <cstdint>

#include "console/screen/short_text.h"

namespace console {
namespace {

constexpr Byte ChunkCarriageReturn = 13;
constexpr Byte ChunkEndOfFileMark = 26;
constexpr int ChunkBytes = 64;
constexpr int GroupBytes = 4 * ChunkBytes;

// Comparing a byte through UpperCase with an upper-case letter is comparing it with
// the 0x20 bit set on both sides; any other byte is compared as it is.
Byte FoldFor(Byte upper) { return upper >= 'A' && upper <= 'Z' ? 0x20 : 0; }

// A text's first, middle and last bytes as they are compared: each wanted value with
// the fold set, and the fold.
struct TextEnds {
  Byte first, firstFold, centre, middleFold, end, lastFold;
};

template <class Lanes>
uint64_t LineEndsOf(const Byte* at, uint64_t& marks) {
  if constexpr (requires(bool& marked) { Lanes::LineEnds(at, marked); }) {
    bool marked = false;
    const uint64_t ends = Lanes::LineEnds(at, marked);
    marks = marked ? Lanes::Matching(at, ChunkEndOfFileMark, 0) : 0;
    return ends;
  } else {
    marks = Lanes::Matching(at, ChunkEndOfFileMark, 0);
    return Lanes::Matching(at, ChunkCarriageReturn, 0);
  }
}

template <class Lanes>
uint64_t CandidatesOf(const Byte* at, int middle, int last, const TextEnds& ends) {
  if constexpr (requires { Lanes::Candidates(at, middle, last, ends); }) {
    return Lanes::Candidates(at, middle, last, ends);
  } else {
    return Lanes::Matching(at, ends.first, ends.firstFold) & Lanes::Matching(at + last, ends.end, ends.lastFold) &
           Lanes::Matching(at + middle, ends.centre, ends.middleFold);
  }
}

bool TextStandsAt(const Byte* at, const Byte* text, int length) {
  for (int k = 0; k < length; ++k) {
    Byte c = at[k];
    if ((c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 0x20) : c) != text[k]) return false;
  }
  return true;
}

// The offset of the nth set bit of bits (n from 1, at most the bits set), found by
// halving: the half that holds it is told by the count of the lower half.
int NthSetBit(uint64_t bits, long long n) {
  int at = 0;
  for (int width = 32; width > 0; width /= 2) {
    const uint64_t low = bits & ((uint64_t{1} << width) - 1);
    const int lowCount = std::popcount(low);
    if (n > lowCount) {
      n -= lowCount;
      bits >>= width;
      at += width;
    } else {
      bits = low;
    }
  }
  return at;
}

// Each chunk's line ends are counted, and its bytes 26 looked for, from the same loads.
// Where Lanes counts groups of chunks, whole groups are passed first, until the one
// that holds the counted end or a byte 26, which is then passed chunk by chunk.
template <class Lanes>
int PassLineEndsWith(const Byte* bytes, int from, int& to, long long& count) {
  int at = from;
  if constexpr (requires(int& found) { Lanes::CountLineEnds(bytes, found); }) {
    for (int found = 0; at + GroupBytes <= to && Lanes::CountLineEnds(bytes + at, found) && count > found;
         at += GroupBytes)
      count -= found;
  }
  for (; at + ChunkBytes <= to; at += ChunkBytes) {
    uint64_t marks;
    uint64_t ends = LineEndsOf<Lanes>(bytes + at, marks);
    if (marks != 0) ends &= (uint64_t{1} << std::countr_zero(marks)) - 1;
    int found = std::popcount(ends);
    if (count > found) {
      count -= found;
      if (marks == 0) continue;
      to = at + std::countr_zero(marks);
      return to;
    }
    const int end = at + NthSetBit(ends, count) + 1;
    count = 0;
    return end;
  }
  for (; at < to; ++at) {
    if (bytes[at] == ChunkEndOfFileMark) {
      to = at;
      return to;
    }
    if (bytes[at] == ChunkCarriageReturn && --count == 0) return at + 1;
  }
  return to;
}

// Chunks of start offsets are tested on the text's first, middle and last bytes at once;
// each start that passes all three is then compared whole.
template <class Lanes>
int FindTextWith(const Byte* bytes, int from, int to, const Byte* text, int length) {
  const int last = length - 1;
  const int middle = last / 2;
  const Byte firstFold = FoldFor(text[0]), middleFold = FoldFor(text[middle]), lastFold = FoldFor(text[last]);
  const TextEnds ends{static_cast<Byte>(text[0] | firstFold), firstFold, static_cast<Byte>(text[middle] | middleFold),
                      middleFold, static_cast<Byte>(text[last] | lastFold), lastFold};
  const int lastStart = to - length;
  int start = from;
  // A chunk's loads reach start + 63 + last, which is inside the block while start + 63 <= lastStart.
  for (; start + ChunkBytes - 1 <= lastStart; start += ChunkBytes) {
    uint64_t candidates = CandidatesOf<Lanes>(bytes + start, middle, last, ends);
    for (; candidates != 0; candidates &= candidates - 1) {
      int at = start + std::countr_zero(candidates);
      if (TextStandsAt(bytes + at, text, length)) return at;
    }
  }
  for (; start <= lastStart; ++start)
    if (TextStandsAt(bytes + start, text, length)) return start;
  return -1;
}

}  // namespace
}  // namespace console
