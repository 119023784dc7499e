/*
 * Picks the scans for a search by the text sought. The folding set differs from the machine's only
 * in how it finds: it compares byte by byte through UpperCase, and hands line ends and text facts
 * on to Scans().
 */
#include "console/files/folding_scans.h"

#include "console/console.h"
#include "console/screen/code_pages.h"

namespace console {

namespace {

int PassLineEnds(const Byte* bytes, int from, int& to, long long& count) {
  return Scans().passLineEnds(bytes, from, to, count);
}

// Only the file's bytes are folded, so text must come in upper case. A hit lies wholly before to:
// with to 10 and length 3, the last start tried is 7.
int FindFolding(const Byte* bytes, int from, int to, const Byte* text, int length) {
  for (int at = from; at <= to - length; ++at) {
    int k = 0;
    while (k < length && UpperCase(bytes[at + k]) == text[k]) ++k;
    if (k == length) return at;
  }
  return -1;
}

// A text holds no line end, so one that starts before the offset returned ends before it.
int PassLineEndsFindingFolding(const Byte* bytes, int from, int& to, long long& count, const Byte* text, int length,
                               int& hit) {
  // The search stops where the line ends passed stop, so this call comes first; hit is -1 when
  // nothing is found before there.
  const int stop = PassLineEnds(bytes, from, to, count);
  hit = FindFolding(bytes, from, stop, text, length);
  return stop;
}

void GatherTextFacts(const Byte* bytes, int length, TextFacts& facts) { Scans().gatherTextFacts(bytes, length, facts); }

const BlockScans foldingScans{"folding", PassLineEnds, FindFolding, PassLineEndsFindingFolding, GatherTextFacts};

}  // namespace

const BlockScans& ScansFor(const Byte* text, int length) {
  return FoldsBeyondAscii(text, length) ? foldingScans : Scans();
}

}  // namespace console
