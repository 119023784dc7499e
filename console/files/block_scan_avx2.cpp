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

  // 32 bytes from at, xor wanted: 0 where at[k] == wanted.
  static __m256i Differing(const Byte* at, Byte wanted) {
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                            _mm256_set1_epi8(static_cast<char>(wanted)));
  }

  // The CRs of 32 bytes given xor 26, counted from their bits.
  static int ReturnsOf(__m256i marks) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    return BitsSet(
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(marks, _mm256_set1_epi8(ReturnMark)))));
  }

  static bool AnyZero(__m256i bytes) {
    const __m256i zeros = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
    return !_mm256_testz_si256(zeros, zeros);
  }

  // The CRs counted chunk by chunk, and the 26s told in the vectors, as bytes that are
  // 0 when xor 26, and taken out once for the group.
  static bool CountLineEnds(const Byte* at, int& found) {
    __m256i least = _mm256_set1_epi8(-1);
    int crs = 0;
    for (int part = 0; part < GroupBytes; part += 32) {
      const __m256i marks = Differing(at + part, ChunkEndOfFileMark);
      crs += ReturnsOf(marks);
      least = _mm256_min_epu8(least, marks);
    }
    if (AnyZero(least)) return false;
    found = crs;
    return true;
  }

  // The 32 starts from at whose first, middle and last bytes match, as bytes of all ones.
  static __m256i Starts(const Byte* at, int middle, int last, const TextEnds& ends) {
    return _mm256_and_si256(
        _mm256_and_si256(Matching32(at, ends.first, ends.firstFold), Matching32(at + last, ends.end, ends.lastFold)),
        Matching32(at + middle, ends.centre, ends.middleFold));
  }

  // The starts and the 26s of the group told as bytes that are 0 and gathered with min,
  // and its CRs counted chunk by chunk. A start's four bytes are each xor their wanted
  // value, or'ed, and the fold bit cleared once for all four: so a byte that is no letter
  // may pass with its 0x20 bit differing too, which only sends the rare group so passed
  // to the chunks. A chunk's own bytes are loaded once, xor 26, and all that is told of
  // them is told from that.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    const __m256i fold =
        _mm256_set1_epi8(static_cast<char>(ends.firstFold | ends.middleFold | ends.lastFold | ends.earlyFold));
    const __m256i firstMark = _mm256_set1_epi8(static_cast<char>(ends.first ^ ChunkEndOfFileMark));
    __m256i least = _mm256_set1_epi8(-1);
    int crs = 0;
    for (int part = 0; part < GroupBytes; part += 32) {
      const Byte* chunk = at + part;
      const __m256i marks = Differing(chunk, ChunkEndOfFileMark);
      crs += ReturnsOf(marks);
      const __m256i outer = _mm256_or_si256(_mm256_xor_si256(marks, firstMark), Differing(chunk + last, ends.end));
      const __m256i inner = _mm256_or_si256(Differing(chunk + middle, ends.centre), Differing(chunk + early, ends.early));
      const __m256i starts = _mm256_andnot_si256(fold, _mm256_or_si256(outer, inner));
      least = _mm256_min_epu8(least, _mm256_min_epu8(starts, marks));
    }
    if (AnyZero(least)) return false;
    found = crs;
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
