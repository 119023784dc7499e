// The block scans that every machine can run: with 16-byte SSE2 vectors where the
// compiler targets them (every x86-64), and everywhere a variant that takes 64-bit words
// as eight bytes at once (SWAR) and a byte-by-byte one.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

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

// Eight bytes in a 64-bit word, byte k of the eight in bits 8k..8k+7 on any processor.
// A byte's test leaves its high bit set where it passes; the high bits are then gathered
// into eight bits, byte k's in bit k.
struct SwarLanes {
  static constexpr uint64_t Ones = 0x0101010101010101u;
  static constexpr uint64_t Highs = 0x8080808080808080u;
  static constexpr uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu;

  static uint64_t Word(const Byte* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
  }
  static constexpr uint64_t Each(Byte value) { return Ones * value; }
  // High bits set exactly at the bytes that are 0: no carry crosses a byte.
  static uint64_t Zeros(uint64_t word) { return ~(((word & Lows) + Lows) | word | Lows); }
  // Not 0 when a byte is 0 (the high bits above a 0 byte may be set too).
  static uint64_t AnyZero(uint64_t word) { return (word - Ones) & ~word; }
  static uint64_t Gathered(uint64_t highs) { return ((highs >> 7) * 0x0102040810204080u) >> 56; }
  // The bytes set in lanes (each at most 255) summed.
  static int LaneSum(uint64_t lanes) {
    const uint64_t pairs = (lanes & 0x00FF00FF00FF00FFu) + (lanes >> 8 & 0x00FF00FF00FF00FFu);
    return static_cast<int>((pairs * 0x0001000100010001u) >> 48);
  }

  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    uint64_t bits = 0;
    for (int part = 0; part < ChunkBytes; part += 8)
      bits |= Gathered(Zeros((Word(at + part) | Each(fold)) ^ Each(wanted))) << part;
    return bits;
  }
  // A signed byte below limit is, with its high bit flipped, an unsigned byte below the
  // limit's: its low seven bits are compared without a borrow crossing bytes, and the
  // high bit decides where it differs from the limit's.
  static uint64_t SignedBelow(const Byte* at, signed char limit) {
    const auto bound = static_cast<Byte>(static_cast<Byte>(limit) ^ 0x80);
    const bool boundHigh = (bound & 0x80) != 0;
    uint64_t bits = 0;
    for (int part = 0; part < ChunkBytes; part += 8) {
      const uint64_t word = Word(at + part) ^ Highs;
      const uint64_t lowBelow = ~((word & Lows) + Each(static_cast<Byte>(0x80 - (bound & 0x7F)))) & Highs;
      const uint64_t below = boundHigh ? (~word & Highs) | lowBelow : ~word & lowBelow;
      bits |= Gathered(below) << part;
    }
    return bits;
  }

  static uint64_t LineEnds(const Byte* at, bool& marked) {
    uint64_t bits = 0, marks = 0;
    for (int part = 0; part < ChunkBytes; part += 8) {
      const uint64_t word = Word(at + part);
      marks |= AnyZero(word ^ Each(ChunkEndOfFileMark));
      bits |= Gathered(Zeros(word ^ Each(ChunkCarriageReturn))) << part;
    }
    marked = (marks & Highs) != 0;
    return bits;
  }

  // The CRs of the group counted in byte lanes (at most 32 each), its 26s told once.
  static bool CountLineEnds(const Byte* at, int& found) {
    uint64_t crs = 0, marks = 0;
    for (int part = 0; part < GroupBytes; part += 8) {
      const uint64_t word = Word(at + part);
      marks |= AnyZero(word ^ Each(ChunkEndOfFileMark));
      crs += Zeros(word ^ Each(ChunkCarriageReturn)) >> 7;
    }
    if ((marks & Highs) != 0) return false;
    found = LaneSum(crs);
    return true;
  }

  // As the AVX2 test: a start's four bytes each xor their wanted value, or'ed, and the
  // fold bits cleared once for all four.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    const uint64_t keep = ~Each(static_cast<Byte>(ends.firstFold | ends.middleFold | ends.lastFold | ends.earlyFold));
    uint64_t crs = 0, stops = 0;
    for (int part = 0; part < GroupBytes; part += 8) {
      const Byte* word = at + part;
      const uint64_t bytes = Word(word);
      const uint64_t starts = ((bytes ^ Each(ends.first)) | (Word(word + last) ^ Each(ends.end)) |
                               (Word(word + middle) ^ Each(ends.centre)) | (Word(word + early) ^ Each(ends.early))) &
                              keep;
      stops |= AnyZero(starts) | AnyZero(bytes ^ Each(ChunkEndOfFileMark));
      crs += Zeros(bytes ^ Each(ChunkCarriageReturn)) >> 7;
    }
    if ((stops & Highs) != 0) return false;
    found = LaneSum(crs);
    return true;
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
  static __m128i Load(const Byte* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static __m128i Each(Byte value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static bool AnyZero(__m128i bytes) { return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) != 0; }
  // Byte lanes that count (each at most 255), summed.
  static int LaneSum(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }

  static uint64_t LineEnds(const Byte* at, bool& marked) {
    __m128i marks = _mm_setzero_si128();
    uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = Load(at + 16 * part);
      marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, Each(ChunkEndOfFileMark)));
      auto found = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, Each(ChunkCarriageReturn))));
      bits |= static_cast<uint64_t>(found) << (16 * part);
    }
    marked = _mm_movemask_epi8(marks) != 0;
    return bits;
  }

  // The CRs counted in byte lanes (a CR's all-ones byte taken away adds 1), and the 26s
  // told as bytes that are 0 when xor 26, taken out once for the group.
  static bool CountLineEnds(const Byte* at, int& found) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    __m128i least = _mm_set1_epi8(-1);
    __m128i crs = _mm_setzero_si128();
    for (int part = 0; part < GroupBytes; part += 16) {
      const __m128i marks = _mm_xor_si128(Load(at + part), Each(ChunkEndOfFileMark));
      crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(marks, Each(ReturnMark)));
      least = _mm_min_epu8(least, marks);
    }
    if (AnyZero(least)) return false;
    found = LaneSum(crs);
    return true;
  }

  // As the AVX2 test, sixteen bytes at a time.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    const __m128i fold = Each(static_cast<Byte>(ends.firstFold | ends.middleFold | ends.lastFold | ends.earlyFold));
    const __m128i firstMark = Each(static_cast<Byte>(ends.first ^ ChunkEndOfFileMark));
    __m128i least = _mm_set1_epi8(-1);
    __m128i crs = _mm_setzero_si128();
    for (int part = 0; part < GroupBytes; part += 16) {
      const Byte* chunk = at + part;
      const __m128i marks = _mm_xor_si128(Load(chunk), Each(ChunkEndOfFileMark));
      crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(marks, Each(ReturnMark)));
      const __m128i outer =
          _mm_or_si128(_mm_xor_si128(marks, firstMark), _mm_xor_si128(Load(chunk + last), Each(ends.end)));
      const __m128i inner = _mm_or_si128(_mm_xor_si128(Load(chunk + middle), Each(ends.centre)),
                                         _mm_xor_si128(Load(chunk + early), Each(ends.early)));
      const __m128i starts = _mm_andnot_si128(fold, _mm_or_si128(outer, inner));
      least = _mm_min_epu8(least, _mm_min_epu8(starts, marks));
    }
    if (AnyZero(least)) return false;
    found = LaneSum(crs);
    return true;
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
extern const BlockScans swarScans;
const BlockScans swarScans{"swar", PassLineEndsWith<SwarLanes>, FindTextWith<SwarLanes>,
                           PassLineEndsFindingTextWith<SwarLanes>, GatherTextFactsWith<SwarLanes>};
#if defined(__SSE2__)
extern const BlockScans sse2Scans;
const BlockScans sse2Scans{"sse2", PassLineEndsWith<Sse2Lanes>, FindTextWith<Sse2Lanes>,
                           PassLineEndsFindingTextWith<Sse2Lanes>,
                           GatherTextFactsWith<Sse2Lanes>};
#endif

}  // namespace console
