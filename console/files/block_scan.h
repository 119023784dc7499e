#pragma once
// Scans of a block of a text file's bytes, many bytes at a time: passing line ends,
// finding a text, and gathering what a file holds for the book check. Each scan comes in
// variants for the vector instructions a machine may have; the best one this machine can
// run is chosen once.
#include "console/screen/short_text.h"

namespace console {

// What a text file holds beyond the lines the reader keeps of it, gathered in one pass
// over its bytes from the first. Lines are counted and numbered from 1 as ReadTextLine
// and AtEndOfFile count them; a line's length is that of the text ReadTextLine would
// give with room enough.
struct TextFacts {
  int lineWidth = 80;  // set before the pass, at least 64: the lines this long are counted, and the longer ones
  long long lines = 0;
  long long fullLines = 0, firstFull = 0;  // of exactly lineWidth characters
  long long longLines = 0, firstLong = 0;  // of more
  long long firstLineFeed = 0;             // a LF that is not right after a CR
  long long firstTab = 0;
  long long controls = 0, firstControlLine = 0;  // bytes 0..31 but tab, LF, CR and 26
  Byte firstControl = 0;
  long long utf8Sequences = 0, firstUtf8 = 0;  // characters of more than one byte in UTF-8
  long long strayHighBytes = 0;                // bytes above 127 in no such sequence
  long long endMarkLine = 0;                   // a 26 with more than further 26s after it stands on this line
  bool complete = false;                       // the data and whatever follows its 26 are passed

  // The pass so far.
  long long offset = 0;     // of the next byte to be given
  long long lineStart = 0;  // where the line being passed begins: after a CR
  int lineFeedSkip = 0;     // 1 when the byte at lineStart is a LF, which belongs to the CR before
  int utf8Missing = 0;      // continuation bytes still wanted by the sequence begun
  int utf8Taken = 0;        // bytes of that sequence taken so far
  long long utf8Next = 0;   // where its next byte must stand
  long long markLine = 0;   // the line of the first 26, once met: the data has ended

  bool operator==(const TextFacts&) const = default;
};

struct BlockScans {
  const char* name;
  // Passes the CRs in bytes[from, to) until count of them are passed (count > 0). A
  // byte 26 ends the bytes: to is lowered to its offset when one is met on the way.
  // Returns the offset just after the CR that brought count to 0, or to, with count
  // lowered by the CRs found, when there are fewer.
  int (*passLineEnds)(const Byte* bytes, int from, int& to, long long& count);
  // The first offset in [from, to - length] where the length bytes, each passed through
  // UpperCase, equal text (upper-cased, length >= 1); -1 when there is none.
  int (*findText)(const Byte* bytes, int from, int to, const Byte* text, int length);
  // passLineEnds and findText in one pass: returns, and lowers to and count, as
  // passLineEnds, and sets hit to the first place findText gives in bytes[from, to)
  // (to as lowered) when it lies before the offset returned, else to -1.
  int (*passLineEndsFindingText)(const Byte* bytes, int from, int& to, long long& count, const Byte* text, int length,
                                 int& hit);
  // Gathers the facts of the next length bytes of a file into facts; length 0 says that
  // the file has ended. Sets facts.complete once nothing more can change them.
  void (*gatherTextFacts)(const Byte* bytes, int length, TextFacts& facts);
};

// The variant for this machine.
const BlockScans& Scans();
// Every variant this machine can run, the best last; tests hold them to one another.
int ScanVariantCount();
const BlockScans& ScanVariant(int index);

}  // namespace console
