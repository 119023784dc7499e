// The block scans with 64-byte vectors, for machines with AVX-512 (its byte and word
// instructions), POPCNT and BMI: a chunk is one vector, and each comparison gives its
// 64 bits at once. This file alone is compiled for those instructions; block_scan.cpp
// calls it only where the processor has them.
#include <immintrin.h>

#include "console/files/block_scan.h"
#include "console/files/block_scan_kernels.h"

namespace console {

namespace {

struct Avx512Lanes {
  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    const __m512i bytes = _mm512_loadu_si512(at);
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(bytes, _mm512_set1_epi8(static_cast<char>(fold))),
                                  _mm512_set1_epi8(static_cast<char>(wanted)));
  }
  static uint64_t SignedBelow(const Byte* at, signed char below) {
    return _mm512_cmplt_epi8_mask(_mm512_loadu_si512(at), _mm512_set1_epi8(below));
  }

  // The CRs counted chunk by chunk, and the 26s told in the vectors, as bytes that are
  // 0 when xor 26, and taken out once for the group.
  static bool CountLineEnds(const Byte* at, int& found) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    __m512i least = _mm512_set1_epi8(-1);
    int crs = 0;
    for (int part = 0; part < GroupBytes; part += ChunkBytes) {
      const __m512i marks = _mm512_xor_si512(_mm512_loadu_si512(at + part), _mm512_set1_epi8(ChunkEndOfFileMark));
      crs += BitsSet(_mm512_cmpeq_epi8_mask(marks, _mm512_set1_epi8(ReturnMark)));
      least = _mm512_min_epu8(least, marks);
    }
    if (_mm512_testn_epi8_mask(least, least) != 0) return false;
    found = crs;
    return true;
  }

  // A byte compared as a text's byte is compared: 0 where (byte | fold) == wanted, in
  // one instruction.
  static __m512i Differing(const Byte* at, Byte wanted, Byte fold) {
    constexpr int OrThenXor = (0xF0 | 0xCC) ^ 0xAA;  // (a | b) ^ c of the operands a, b, c
    return _mm512_ternarylogic_epi32(_mm512_loadu_si512(at), _mm512_set1_epi8(static_cast<char>(fold)),
                                     _mm512_set1_epi8(static_cast<char>(wanted)), OrThenXor);
  }

  // The same for the bytes given as they are xor 26: where the fold is set the result is
  // that of the wanted value alone, and elsewhere that of the byte xor 26 xor wanted.
  static __m512i DifferingFromMarks(__m512i marks, Byte wanted, Byte fold) {
    constexpr int ThenElse = (0xCC & 0xAA) | (~0xCC & (0xF0 ^ 0xAA) & 0xFF);  // b ? c : a ^ c
    const auto given = static_cast<Byte>((fold & ~wanted) | (~fold & (ChunkEndOfFileMark ^ wanted)));
    return _mm512_ternarylogic_epi32(marks, _mm512_set1_epi8(static_cast<char>(fold)),
                                     _mm512_set1_epi8(static_cast<char>(given)), ThenElse);
  }

  // The starts and the 26s are told in the vectors, as bytes that are 0, and taken out
  // once for the group; only the CRs are taken out chunk by chunk, to be counted. All
  // that is told of a chunk's own bytes is told from them xor 26, so that they are
  // loaded once.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    constexpr int AnyOf = 0xFE;  // a | b | c
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    __m512i least = _mm512_set1_epi8(-1);
    int crs = 0;
    for (int part = 0; part < GroupBytes; part += ChunkBytes) {
      const Byte* chunk = at + part;
      const __m512i marks = _mm512_xor_si512(_mm512_loadu_si512(chunk), _mm512_set1_epi8(ChunkEndOfFileMark));
      crs += BitsSet(_mm512_cmpeq_epi8_mask(marks, _mm512_set1_epi8(ReturnMark)));
      const __m512i outer = _mm512_ternarylogic_epi32(DifferingFromMarks(marks, ends.first, ends.firstFold),
                                                      Differing(chunk + last, ends.end, ends.lastFold),
                                                      Differing(chunk + middle, ends.centre, ends.middleFold), AnyOf);
      const __m512i starts = _mm512_or_si512(outer, Differing(chunk + early, ends.early, ends.earlyFold));
      least = _mm512_min_epu8(least, _mm512_min_epu8(starts, marks));
    }
    if (_mm512_testn_epi8_mask(least, least) != 0) return false;
    found = crs;
    return true;
  }
};

}  // namespace

extern const BlockScans avx512Scans;
const BlockScans avx512Scans{"avx512", PassLineEndsWith<Avx512Lanes>, FindTextWith<Avx512Lanes>,
                             PassLineEndsFindingTextWith<Avx512Lanes>,
                             GatherTextFactsWith<Avx512Lanes>};

}  // namespace console
