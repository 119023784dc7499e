// The block scans that every machine can run: with 16-byte SSE2 vectors where the
// compiler targets them (every x86-64), and a byte-by-byte variant everywhere.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/files/block_scan.h"
#include "console/files/block_scan_kernels.h"

namespace console {

namespace {

struct ByteLanes {
  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    uint64_t bits = 0;
    for (int k = 0; k < ChunkBytes; ++k) bits |= static_cast<uint64_t>((at[k] | fold) == wanted) << k;
    return bits;
  }
  static uint64_t SignedBelow(const Byte* at, signed char limit) {
    uint64_t bits = 0;
    for (int k = 0; k < ChunkBytes; ++k) bits |= static_cast<uint64_t>(static_cast<signed char>(at[k]) < limit) << k;
    return bits;
  }
};

#if defined(__SSE2__)
struct Sse2Lanes {
  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    const __m128i want = _mm_set1_epi8(static_cast<char>(wanted));
    const __m128i folding = _mm_set1_epi8(static_cast<char>(fold));
    uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      auto found = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, folding), want)));
      bits |= static_cast<uint64_t>(found) << (16 * part);
    }
    return bits;
  }
  static uint64_t SignedBelow(const Byte* at, signed char below) {
    const __m128i limit = _mm_set1_epi8(below);
    uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
      auto found = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, limit)));
      bits |= static_cast<uint64_t>(found) << (16 * part);
    }
    return bits;
  }
};
#endif

}  // namespace

extern const BlockScans byteScans;
const BlockScans byteScans{"bytes", PassLineEndsWith<ByteLanes>, FindTextWith<ByteLanes>,
                           PassLineEndsFindingTextWith<ByteLanes>,
                           GatherTextFactsWith<ByteLanes>};
#if defined(__SSE2__)
extern const BlockScans sse2Scans;
const BlockScans sse2Scans{"sse2", PassLineEndsWith<Sse2Lanes>, FindTextWith<Sse2Lanes>,
                           PassLineEndsFindingTextWith<Sse2Lanes>,
                           GatherTextFactsWith<Sse2Lanes>};
#endif

}  // namespace console
