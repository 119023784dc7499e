// The block scans with 32-byte vectors, for machines with AVX2, POPCNT and BMI. This
// file alone is compiled for those instructions; block_scan.cpp calls it only where
// the processor has them.
#include <immintrin.h>

#include "console/files/block_scan.h"
#include "console/files/block_scan_kernels.h"

namespace console {

namespace {

struct Avx2Lanes {
  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    const __m256i want = _mm256_set1_epi8(static_cast<char>(wanted));
    const __m256i folding = _mm256_set1_epi8(static_cast<char>(fold));
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    auto lowBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(low, folding), want)));
    auto highBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(high, folding), want)));
    return lowBits | static_cast<uint64_t>(highBits) << 32;
  }
  static uint64_t SignedBelow(const Byte* at, signed char below) {
    const __m256i limit = _mm256_set1_epi8(below);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    auto lowBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(limit, low)));
    auto highBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(limit, high)));
    return lowBits | static_cast<uint64_t>(highBits) << 32;
  }
};

}  // namespace

extern const BlockScans avx2Scans;
const BlockScans avx2Scans{"avx2", PassLineEndsWith<Avx2Lanes>, FindTextWith<Avx2Lanes>,
                           GatherTextFactsWith<Avx2Lanes>};

}  // namespace console
