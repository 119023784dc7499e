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
};

}  // namespace

extern const BlockScans avx512Scans;
const BlockScans avx512Scans{"avx512", PassLineEndsWith<Avx512Lanes>, FindTextWith<Avx512Lanes>,
                             GatherTextFactsWith<Avx512Lanes>};

}  // namespace console
