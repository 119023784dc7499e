#pragma once
// The scans of block_scan.h written once over 64-byte chunks. A file that includes this
// defines Lanes, with
//   static uint64_t Matching(const Byte* at, Byte wanted, Byte fold):
// bit k set when (at[k] | fold) == wanted, for k = 0..63,
//   static uint64_t SignedBelow(const Byte* at, signed char limit):
// bit k set when at[k], taken as a signed byte, is below limit, for k = 0..63
// (those above 127 are negative, so a limit of 32 finds them with the controls),
// and is compiled for the instructions that Lanes uses. A Lanes may also define
//   static uint64_t LineEnds(const Byte* at, bool& marked): the bits of the CRs, and
//     whether any of the 64 bytes is a 26, from one load of them;
//   static uint64_t Candidates(const Byte* at, int middle, int last, const TextEnds& ends):
//     the starts whose first, middle and last bytes match, combined before they are
//     taken out of the vectors;
//   static bool CountLineEnds(const Byte* at, int& found): the CRs of GroupBytes bytes
//     counted into found, their 26s told once for all of them; false (found untouched)
//     when one of the bytes is a 26;
//   static bool CountQuietGroup(const Byte* at, int early, int middle, int last,
//     const TextEnds& ends, int& found): as CountLineEnds, but false also when a start
//     among the GroupBytes from at passes Candidates and the test of its early byte;
// the scans use Matching for what a Lanes does not define. Everything here has internal
// linkage, so that the variants built with different instructions never mix: the bit
// counts are the compiler's builtins, wrapped here, and not the library's inline
// templates, whose copies a linker may take from any object that made one.
#include <cstdint>

#include "console/screen/short_text.h"

namespace console {
namespace {

constexpr Byte ChunkCarriageReturn = 13;
constexpr Byte ChunkLineFeed = 10;
constexpr Byte ChunkTab = 9;
constexpr Byte ChunkEndOfFileMark = 26;
constexpr int ChunkBytes = 64;
constexpr int GroupBytes = 4 * ChunkBytes;  // counted at once by CountLineEnds
constexpr signed char ChunkPlainFirst = 32;        // bytes from here to 127 are plain text
constexpr signed char ChunkContinuationEnd = -64;  // 0x80..0xBF, as signed bytes, are below this

int BitsSet(uint64_t bits) { return __builtin_popcountll(bits); }
// The zero bits below the lowest set one, and above the highest: 64 when none is set.
int LowZeros(uint64_t bits) { return bits == 0 ? 64 : __builtin_ctzll(bits); }
int HighZeros(uint64_t bits) { return bits == 0 ? 64 : __builtin_clzll(bits); }
int BitWidth(uint64_t bits) { return 64 - HighZeros(bits); }

// Comparing a byte through UpperCase with an upper-case letter is comparing it with
// the 0x20 bit set on both sides; any other byte is compared as it is.
Byte FoldFor(Byte upper) { return upper >= 'A' && upper <= 'Z' ? 0x20 : 0; }

// A text's first, middle and last bytes as they are compared: each wanted value with
// the fold set, and the fold; and so the byte a quarter of the way to the last, which
// CountQuietGroup tests too.
struct TextEnds {
  Byte first, firstFold, centre, middleFold, end, lastFold, early, earlyFold;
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
    const int lowCount = BitsSet(low);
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
// that holds the counted end or a byte 26, which is then passed chunk by chunk. The
// count is kept in a local, which no load of a byte can alias, so that it stays in a
// register.
template <class Lanes>
int PassLineEndsWith(const Byte* bytes, int from, int& to, long long& count) {
  long long left = count;
  auto passedTo = [&count, &left](int offset) {
    count = left;
    return offset;
  };
  int at = from;
  if constexpr (requires(int& found) { Lanes::CountLineEnds(bytes, found); }) {
    for (int found = 0; at + GroupBytes <= to && Lanes::CountLineEnds(bytes + at, found) && left > found;
         at += GroupBytes)
      left -= found;
  }
  for (; at + ChunkBytes <= to; at += ChunkBytes) {
    uint64_t marks;
    uint64_t ends = LineEndsOf<Lanes>(bytes + at, marks);
    if (marks != 0) ends &= (uint64_t{1} << LowZeros(marks)) - 1;
    int found = BitsSet(ends);
    if (left > found) {
      left -= found;
      if (marks == 0) continue;
      to = at + LowZeros(marks);
      return passedTo(to);
    }
    const int end = at + NthSetBit(ends, left) + 1;
    left = 0;
    return passedTo(end);
  }
  for (; at < to; ++at) {
    if (bytes[at] == ChunkEndOfFileMark) {
      to = at;
      return passedTo(to);
    }
    if (bytes[at] == ChunkCarriageReturn && --left == 0) return passedTo(at + 1);
  }
  return passedTo(to);
}

// The probes of a text of last + 1 bytes: at 0, middle, last, and early (of CountQuietGroup).
int EarlyOf(int last) { return last / 4; }

TextEnds TextEndsOf(const Byte* text, int middle, int last) {
  auto wanted = [text](int at) { return static_cast<Byte>(text[at] | FoldFor(text[at])); };
  const int early = EarlyOf(last);
  return {wanted(0),    FoldFor(text[0]),    wanted(middle), FoldFor(text[middle]),
          wanted(last), FoldFor(text[last]), wanted(early),  FoldFor(text[early])};
}

// Chunks of start offsets are tested on the text's first, middle and last bytes at once;
// each start that passes all three is then compared whole.
template <class Lanes>
int FindTextWith(const Byte* bytes, int from, int to, const Byte* text, int length) {
  const int last = length - 1;
  const int middle = last / 2;
  const TextEnds ends = TextEndsOf(text, middle, last);
  const int lastStart = to - length;
  int start = from;
  // A chunk's loads reach start + 63 + last, which is inside the block while start + 63 <= lastStart.
  for (; start + ChunkBytes - 1 <= lastStart; start += ChunkBytes) {
    uint64_t candidates = CandidatesOf<Lanes>(bytes + start, middle, last, ends);
    for (; candidates != 0; candidates &= candidates - 1) {
      int at = start + LowZeros(candidates);
      if (TextStandsAt(bytes + at, text, length)) return at;
    }
  }
  for (; start <= lastStart; ++start)
    if (TextStandsAt(bytes + start, text, length)) return start;
  return -1;
}

// The two passes one after the other, for what PassLineEndsFindingTextWith leaves.
template <class Lanes>
int PassLineEndsThenFindText(const Byte* bytes, int from, int& to, long long& count, const Byte* text, int length,
                             int& hit) {
  const int found = FindTextWith<Lanes>(bytes, from, to, text, length);
  const int stop = PassLineEndsWith<Lanes>(bytes, from, to, count);
  hit = found >= 0 && found < stop && found + length <= to ? found : -1;
  return stop;
}

// The line ends and the text's starts are found in one pass over the bytes. Where Lanes
// tells groups of chunks with no start that passes the test of a few of the text's
// bytes and no byte 26, those are passed at once, and any other group chunk by chunk,
// each chunk's line ends and starts taken from the same loads. A start counts
// when the counted end does not come before it. A chunk that holds a 26, the bytes too
// near to for a chunk's loads, and a text with a CR or a 26 in it are left to the two
// passes one after the other.
template <class Lanes>
int PassLineEndsFindingTextWith(const Byte* bytes, int from, int& to, long long& count, const Byte* text, int length,
                                int& hit) {
  hit = -1;
  for (int k = 0; k < length; ++k)
    if (text[k] == ChunkCarriageReturn || text[k] == ChunkEndOfFileMark)
      return PassLineEndsThenFindText<Lanes>(bytes, from, to, count, text, length, hit);
  const int last = length - 1;
  const int middle = last / 2;
  const int early = EarlyOf(last);
  const TextEnds ends = TextEndsOf(text, middle, last);
  constexpr bool grouped = requires(int& found) { Lanes::CountQuietGroup(bytes, early, middle, last, ends, found); };
  long long left = count;  // as in PassLineEndsWith
  int at = from;
  while (at + ChunkBytes + last <= to) {
    if constexpr (grouped) {
      for (int found = 0; at + GroupBytes + last <= to &&
                          Lanes::CountQuietGroup(bytes + at, early, middle, last, ends, found) && left > found;
           at += GroupBytes)
        left -= found;
    }
    const int chunksEnd = grouped ? at + GroupBytes : to;
    for (; at < chunksEnd && at + ChunkBytes + last <= to; at += ChunkBytes) {
      uint64_t marks;
      const uint64_t lineEnds = LineEndsOf<Lanes>(bytes + at, marks);
      if (marks != 0) {
        count = left;
        return PassLineEndsThenFindText<Lanes>(bytes, at, to, count, text, length, hit);
      }
      for (uint64_t candidates = CandidatesOf<Lanes>(bytes + at, middle, last, ends); candidates != 0;
           candidates &= candidates - 1) {
        const int start = LowZeros(candidates);
        if (!TextStandsAt(bytes + at + start, text, length)) continue;
        if (left > BitsSet(lineEnds & ((uint64_t{1} << start) - 1))) {
          hit = at + start;
          count = left;
          return PassLineEndsWith<Lanes>(bytes, at, to, count);
        }
        break;  // after the counted end, which this chunk holds
      }
      const int found = BitsSet(lineEnds);
      if (left > found) {
        left -= found;
        continue;
      }
      count = 0;
      return at + NthSetBit(lineEnds, left) + 1;
    }
  }
  count = left;
  return PassLineEndsThenFindText<Lanes>(bytes, at, to, count, text, length, hit);
}

// The facts of text, for gatherTextFacts. Bytes from 32 to 127 change nothing but the
// lengths of lines, which follow from where the line ends stand; so only the other bytes
// are looked at one by one, and chunks whose only such bytes are CRs and the LFs right
// after them are passed at once.

// Ends the line whose CR stands at offset end, or the last line where the data ends.
inline void EndFactsLine(TextFacts& facts, long long end) {
  const long long length = end - facts.lineStart - facts.lineFeedSkip;
  ++facts.lines;
  if (length < facts.lineWidth) return;
  if (length == facts.lineWidth) {
    if (facts.fullLines++ == 0) facts.firstFull = facts.lines;
  } else if (facts.longLines++ == 0) {
    facts.firstLong = facts.lines;
  }
}

// The bytes of a UTF-8 sequence begun and broken off are each a stray byte, as no
// sequence can begin at a continuation byte.
inline void BreakSequence(TextFacts& facts) {
  facts.strayHighBytes += facts.utf8Taken;
  facts.utf8Missing = 0;
  facts.utf8Taken = 0;
}

// The data ends at offset end: before a 26, or at the file's end.
inline void EndFactsData(TextFacts& facts, long long end) {
  if (facts.utf8Missing > 0) BreakSequence(facts);
  if (end - facts.lineStart - facts.lineFeedSkip > 0) EndFactsLine(facts, end);
}

// One byte below 32 or above 127, but not 26, at offset at. A sequence begun waits for
// its continuation bytes right after it: any other byte breaks it off, and so does one
// of 32..127, which is never looked at, as soon as the next byte is.
inline void TakeUnplainByte(TextFacts& facts, Byte c, long long at) {
  if (facts.utf8Missing > 0) {
    if (at == facts.utf8Next && (c & 0xC0) == 0x80) {
      ++facts.utf8Taken;
      facts.utf8Next = at + 1;
      if (--facts.utf8Missing == 0) {
        facts.utf8Taken = 0;
        if (facts.utf8Sequences++ == 0) facts.firstUtf8 = facts.lines + 1;
      }
      return;
    }
    BreakSequence(facts);
  }
  if (c >= 0x80) {
    const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0) {
      ++facts.strayHighBytes;
      return;
    }
    facts.utf8Missing = length - 1;
    facts.utf8Taken = 1;
    facts.utf8Next = at + 1;
    return;
  }
  switch (c) {
    case ChunkCarriageReturn:
      EndFactsLine(facts, at);
      facts.lineStart = at + 1;
      facts.lineFeedSkip = 0;
      return;
    case ChunkLineFeed:
      if (at == facts.lineStart && at > 0) {
        facts.lineFeedSkip = 1;  // right after the CR that ended the line before
      } else if (facts.firstLineFeed == 0) {
        facts.firstLineFeed = facts.lines + 1;
      }
      return;
    case ChunkTab:
      if (facts.firstTab == 0) facts.firstTab = facts.lines + 1;
      return;
    default:
      if (facts.controls++ == 0) {
        facts.firstControlLine = facts.lines + 1;
        facts.firstControl = c;
      }
  }
}

// The bytes of bytes[0, 64) (or fewer) whose bits are set in unplain, in order, the
// chunk standing at offset base. Returns the place of a 26, which ends the data, or -1.
inline int TakeUnplainBytes(TextFacts& facts, const Byte* bytes, long long base, uint64_t unplain) {
  for (; unplain != 0; unplain &= unplain - 1) {
    const int k = LowZeros(unplain);
    if (bytes[k] == ChunkEndOfFileMark) {
      facts.markLine = facts.lines + 1;
      EndFactsData(facts, base + k);
      return k;
    }
    TakeUnplainByte(facts, bytes[k], base + k);
  }
  return -1;
}

// After the 26: the data has ended, and only whether anything but 26s follows counts.
inline void PassEndMarks(TextFacts& facts, const Byte* bytes, int from, int length) {
  for (int at = from; at < length; ++at) {
    if (bytes[at] != ChunkEndOfFileMark) {
      facts.endMarkLine = facts.markLine;
      facts.complete = true;
      return;
    }
  }
}

// A line ended in a chunk of plain text that may be lineWidth long: rarely met.
[[gnu::noinline]] inline void EndWideLine(TextFacts& facts, long long end) {
  --facts.lines;
  EndFactsLine(facts, end);
}

// The chunks of bytes[from, to), to - from a multiple of the chunk, each as it comes:
// one of plain text (its only bytes below 32 CRs, each LF right after one, none above
// 127) at once, any other byte by byte. Of the lines a plain chunk ends only the one
// ended by its first CR can be lineWidth long: the others are shorter than the chunk.
// Returns the place of a 26 that ends the data, or -1.
template <class Lanes>
int GatherChunksOneByOne(const Byte* bytes, int from, int to, TextFacts& facts) {
  long long lines = facts.lines, lineStart = facts.lineStart;
  int lineFeedSkip = facts.lineFeedSkip;
  const long long offset = facts.offset;
  const long long width = facts.lineWidth;
  int mark = -1;
  for (int at = from; at < to && mark < 0; at += ChunkBytes) {
    const uint64_t unplain = Lanes::SignedBelow(bytes + at, ChunkPlainFirst);
    if (unplain == 0) continue;
    const long long base = offset + at;
    const uint64_t ends = Lanes::Matching(bytes + at, ChunkCarriageReturn, 0);
    const uint64_t feeds = Lanes::Matching(bytes + at, ChunkLineFeed, 0);
    const uint64_t lineStartBit = lineStart == base && base > 0 ? 1 : 0;
    if (facts.utf8Missing == 0 && (unplain & ~(ends | feeds)) == 0 && (feeds & ~(ends << 1 | lineStartBit)) == 0) {
      if ((feeds & lineStartBit) != 0) lineFeedSkip = 1;
      if (ends == 0) continue;
      const long long end = base + LowZeros(ends);
      ++lines;
      if (end - lineStart - lineFeedSkip >= width) {
        facts.lines = lines;
        facts.lineStart = lineStart;
        facts.lineFeedSkip = lineFeedSkip;
        EndWideLine(facts, end);
      }
      lines += BitsSet(ends) - 1;
      const int last = ChunkBytes - 1 - HighZeros(ends);
      lineStart = base + last + 1;
      lineFeedSkip = static_cast<int>((feeds >> last) >> 1 & 1);
      continue;
    }
    facts.lines = lines;
    facts.lineStart = lineStart;
    facts.lineFeedSkip = lineFeedSkip;
    mark = TakeUnplainBytes(facts, bytes + at, base, unplain);
    if (mark >= 0) mark += at;
    lines = facts.lines;
    lineStart = facts.lineStart;
    lineFeedSkip = facts.lineFeedSkip;
  }
  facts.lines = lines;
  facts.lineStart = lineStart;
  facts.lineFeedSkip = lineFeedSkip;
  return mark;
}

constexpr int FactsGroupChunks = 8;
constexpr int FactsGroupBytes = FactsGroupChunks * ChunkBytes;

// A group of chunks of plain text, passed without looking at one line at a time: its
// line ends (CRs, and the LFs right after them) are its only bytes below 32, so its
// lines are the runs of bytes between them. Its CRs are counted, and its runs measured
// only to see that none reaches lineWidth. With accents, bytes 0x80..0xBF (the accented
// letters of code page 437) may stand in it too: none begins a UTF-8 sequence, and with
// no byte there that does, each is a stray byte. Returns false, changing nothing, for
// any other group.
template <class Lanes, bool accents>
bool PassPlainGroup(const Byte* bytes, TextFacts& facts) {
  const long long base = facts.offset;  // of bytes[0]
  if (facts.utf8Missing != 0) return false;
  // The offset of the last line end before each chunk, a LF after a CR taken as one.
  const long long before = facts.lineStart + facts.lineFeedSkip - 1;
  long long lastEnd = before;
  const long long longest = facts.lineWidth;
  uint64_t afterReturn = facts.lineStart == base && base > 0 && facts.lineFeedSkip == 0 ? 1 : 0;
  uint64_t unsound = 0;
  long long returns = 0, strays = 0;
  for (int at = 0; at < FactsGroupBytes; at += ChunkBytes) {
    uint64_t lineEnds = Lanes::SignedBelow(bytes + at, ChunkPlainFirst);
    if constexpr (accents) {
      const uint64_t high = Lanes::SignedBelow(bytes + at, 0);
      unsound |= high & ~Lanes::SignedBelow(bytes + at, ChunkContinuationEnd);
      strays += BitsSet(high);
      lineEnds &= ~high;
    }
    const uint64_t ends = Lanes::Matching(bytes + at, ChunkCarriageReturn, 0);
    const uint64_t feeds = Lanes::Matching(bytes + at, ChunkLineFeed, 0);
    unsound |= (lineEnds ^ ends ^ feeds) | (feeds & ~(ends << 1 | afterReturn));
    afterReturn = ends >> (ChunkBytes - 1);
    returns += BitsSet(ends);
    // The run up to the first line end of the chunk, or to its end when it has none.
    const long long chunk = base + at;
    unsound |= static_cast<uint64_t>(chunk + LowZeros(lineEnds) - lastEnd - 1 >= longest);
    const long long last = chunk + BitWidth(lineEnds) - 1;
    lastEnd = lineEnds != 0 ? last : lastEnd;
  }
  if (unsound != 0) return false;
  facts.lines += returns;
  facts.strayHighBytes += strays;
  if (lastEnd != before) {
    const int last = static_cast<int>(lastEnd - base);
    facts.lineFeedSkip = bytes[last] == ChunkLineFeed ? 1 : 0;
    facts.lineStart = lastEnd + 1 - facts.lineFeedSkip;
  }
  return true;
}

template <class Lanes>
void GatherTextFactsWith(const Byte* bytes, int length, TextFacts& facts) {
  if (facts.complete) return;
  if (length == 0) {
    if (facts.markLine == 0) EndFactsData(facts, facts.offset);
    facts.complete = true;
    return;
  }
  const long long offset = facts.offset;
  int at = 0;
  int mark = -1;
  if (facts.markLine == 0) {
    for (; at + FactsGroupBytes <= length && mark < 0; at += FactsGroupBytes) {
      facts.offset = offset + at;
      // Plain text is tried first as the faster pass, then with accents.
      const bool plain =
          PassPlainGroup<Lanes, false>(bytes + at, facts) || PassPlainGroup<Lanes, true>(bytes + at, facts);
      facts.offset = offset;
      if (!plain) mark = GatherChunksOneByOne<Lanes>(bytes, at, at + FactsGroupBytes, facts);
    }
    const int chunksEnd = at + (length - at) / ChunkBytes * ChunkBytes;
    if (mark < 0) mark = GatherChunksOneByOne<Lanes>(bytes, at, chunksEnd, facts);
    if (mark < 0 && chunksEnd < length) {
      uint64_t unplain = 0;
      for (int k = 0; chunksEnd + k < length; ++k)
        if (bytes[chunksEnd + k] < 32 || bytes[chunksEnd + k] > 127) unplain |= uint64_t{1} << k;
      mark = TakeUnplainBytes(facts, bytes + chunksEnd, offset + chunksEnd, unplain);
      if (mark >= 0) mark += chunksEnd;
    }
    at = mark >= 0 ? mark + 1 : length;
  }
  if (facts.markLine > 0) PassEndMarks(facts, bytes, at, length);
  facts.offset = offset + length;
}

}  // namespace
}  // namespace console
