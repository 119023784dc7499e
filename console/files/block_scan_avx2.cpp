// The block scans with 32-byte vectors, for machines with AVX2, POPCNT and BMI. This
// file alone is compiled for those instructions; block_scan.cpp calls it only where
// the processor has them.
#include <immintrin.h>

#include "console/files/block_scan.h"
#include "console/files/block_scan_kernels.h"

namespace console {

namespace {

struct Avx2Lanes {
  // Bytes of all ones where (at[k] | fold) == wanted, for k = 0..31.
  static __m256i Matching32(const Byte* at, Byte wanted, Byte fold) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(static_cast<char>(fold))),
                             _mm256_set1_epi8(static_cast<char>(wanted)));
  }
  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    auto lowBits = static_cast<uint32_t>(_mm256_movemask_epi8(Matching32(at, wanted, fold)));
    auto highBits = static_cast<uint32_t>(_mm256_movemask_epi8(Matching32(at + 32, wanted, fold)));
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

  static uint64_t LineEnds(const Byte* at, bool& marked) {
    const __m256i ends = _mm256_set1_epi8(ChunkCarriageReturn);
    const __m256i mark = _mm256_set1_epi8(ChunkEndOfFileMark);
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(low, mark), _mm256_cmpeq_epi8(high, mark));
    marked = !_mm256_testz_si256(marks, marks);
    auto lowBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, ends)));
    auto highBits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, ends)));
    return lowBits | static_cast<uint64_t>(highBits) << 32;
  }

  // The sum of the 32 lanes of matches, each minus a count.
  static int CountOf(__m256i matches) {
    __m256i sums = _mm256_sad_epu8(_mm256_sub_epi8(_mm256_setzero_si256(), matches), _mm256_setzero_si256());
    __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<int>(_mm_cvtsi128_si64(halves) + _mm_extract_epi64(halves, 1));
  }

  static bool CountLineEnds(const Byte* at, int& found) {
    const __m256i ends = _mm256_set1_epi8(ChunkCarriageReturn);
    const __m256i mark = _mm256_set1_epi8(ChunkEndOfFileMark);
    __m256i matches = _mm256_setzero_si256();  // minus the CRs of each of the 32 lanes
    __m256i marks = _mm256_setzero_si256();
    for (int part = 0; part < GroupBytes; part += 32) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + part));
      matches = _mm256_add_epi8(matches, _mm256_cmpeq_epi8(bytes, ends));
      marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, mark));
    }
    if (!_mm256_testz_si256(marks, marks)) return false;
    found = CountOf(matches);
    return true;
  }

  // The 32 starts from at whose first, middle and last bytes match, as bytes of all ones.
  static __m256i Starts(const Byte* at, int middle, int last, const TextEnds& ends) {
    return _mm256_and_si256(
        _mm256_and_si256(Matching32(at, ends.first, ends.firstFold), Matching32(at + last, ends.end, ends.lastFold)),
        Matching32(at + middle, ends.centre, ends.middleFold));
  }

  // The starts and the 26s of the group gathered in one vector, and its CRs counted in
  // another, each taken out once for the group.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    const __m256i returns = _mm256_set1_epi8(ChunkCarriageReturn);
    const __m256i mark = _mm256_set1_epi8(ChunkEndOfFileMark);
    __m256i matches = _mm256_setzero_si256();  // minus the CRs of each of the 32 lanes
    __m256i loud = _mm256_setzero_si256();
    for (int part = 0; part < GroupBytes; part += 32) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + part));
      matches = _mm256_add_epi8(matches, _mm256_cmpeq_epi8(bytes, returns));
      const __m256i marks = _mm256_cmpeq_epi8(bytes, mark);
      const __m256i starts = _mm256_and_si256(Starts(at + part, middle, last, ends),
                                              Matching32(at + part + early, ends.early, ends.earlyFold));
      loud = _mm256_or_si256(loud, _mm256_or_si256(starts, marks));
    }
    if (!_mm256_testz_si256(loud, loud)) return false;
    found = CountOf(matches);
    return true;
  }

  static uint64_t Candidates(const Byte* at, int middle, int last, const TextEnds& ends) {
    auto half = [&](const Byte* from) {
      return static_cast<uint32_t>(_mm256_movemask_epi8(Starts(from, middle, last, ends)));
    };
    return half(at) | static_cast<uint64_t>(half(at + 32)) << 32;
  }
};

}  // namespace

extern const BlockScans avx2Scans;
const BlockScans avx2Scans{"avx2", PassLineEndsWith<Avx2Lanes>, FindTextWith<Avx2Lanes>,
                           PassLineEndsFindingTextWith<Avx2Lanes>,
                           GatherTextFactsWith<Avx2Lanes>};

}  // namespace console
