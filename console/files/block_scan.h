#pragma once
// Scans of a block of a text file's bytes, many bytes at a time: passing line ends and
// finding a text. Each scan comes in variants for the vector instructions a machine may
// have; the best one this machine can run is chosen once.
#include "console/screen/short_text.h"

namespace console {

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
};

// The variant for this machine.
const BlockScans& Scans();
// Every variant this machine can run, the best last; tests hold them to one another.
int ScanVariantCount();
const BlockScans& ScanVariant(int index);

}  // namespace console
