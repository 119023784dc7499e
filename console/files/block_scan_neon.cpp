// The block scans with 16-byte NEON vectors, which every 64-bit ARM processor has. A
// comparison leaves bytes of all ones where it holds; the 64 bytes of a chunk are gathered
// into its 64 bits by weighing each byte with its bit and adding neighbours three times.
#include <arm_neon.h>

#include "console/files/block_scan.h"
#include "console/files/block_scan_kernels.h"

namespace console {

namespace {

struct NeonLanes {
  static uint8x16_t Load(const Byte* at) { return vld1q_u8(at); }
  static uint8x16_t Each(Byte value) { return vdupq_n_u8(value); }

  // Byte k of the 64 (bytes of all ones or of zeros) to bit k.
  static uint64_t Bits(uint8x16_t first, uint8x16_t second, uint8x16_t third, uint8x16_t fourth) {
    static constexpr Byte Weights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weights = vld1q_u8(Weights);
    const uint8x16_t pairs = vpaddq_u8(vandq_u8(first, weights), vandq_u8(second, weights));
    const uint8x16_t morePairs = vpaddq_u8(vandq_u8(third, weights), vandq_u8(fourth, weights));
    const uint8x16_t quads = vpaddq_u8(pairs, morePairs);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quads, quads)), 0);
  }

  static uint64_t Matching(const Byte* at, Byte wanted, Byte fold) {
    auto test = [&](int part) { return vceqq_u8(vorrq_u8(Load(at + 16 * part), Each(fold)), Each(wanted)); };
    return Bits(test(0), test(1), test(2), test(3));
  }
  static uint64_t SignedBelow(const Byte* at, signed char below) {
    auto test = [&](int part) { return vcltq_s8(vreinterpretq_s8_u8(Load(at + 16 * part)), vdupq_n_s8(below)); };
    return Bits(test(0), test(1), test(2), test(3));
  }

  static uint64_t LineEnds(const Byte* at, bool& marked) {
    uint8x16_t bytes[4];
    uint8x16_t marks = vdupq_n_u8(0);
    for (int part = 0; part < 4; ++part) {
      bytes[part] = Load(at + 16 * part);
      marks = vorrq_u8(marks, vceqq_u8(bytes[part], Each(ChunkEndOfFileMark)));
    }
    marked = vmaxvq_u8(marks) != 0;
    auto ends = [&](int part) { return vceqq_u8(bytes[part], Each(ChunkCarriageReturn)); };
    return Bits(ends(0), ends(1), ends(2), ends(3));
  }

  // The CRs counted in byte lanes (a CR's all-ones byte taken away adds 1), and the 26s
  // told as bytes that are 0 when xor 26, taken out once for the group.
  static bool CountLineEnds(const Byte* at, int& found) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    uint8x16_t least = vdupq_n_u8(0xFF);
    uint8x16_t crs = vdupq_n_u8(0);
    for (int part = 0; part < GroupBytes; part += 16) {
      const uint8x16_t marks = veorq_u8(Load(at + part), Each(ChunkEndOfFileMark));
      crs = vsubq_u8(crs, vceqq_u8(marks, Each(ReturnMark)));
      least = vminq_u8(least, marks);
    }
    if (vminvq_u8(least) == 0) return false;
    found = vaddlvq_u8(crs);
    return true;
  }

  // As the AVX2 test, sixteen bytes at a time.
  static bool CountQuietGroup(const Byte* at, int early, int middle, int last, const TextEnds& ends, int& found) {
    constexpr Byte ReturnMark = ChunkCarriageReturn ^ ChunkEndOfFileMark;
    const uint8x16_t fold = Each(static_cast<Byte>(ends.firstFold | ends.middleFold | ends.lastFold | ends.earlyFold));
    const uint8x16_t firstMark = Each(static_cast<Byte>(ends.first ^ ChunkEndOfFileMark));
    uint8x16_t least = vdupq_n_u8(0xFF);
    uint8x16_t crs = vdupq_n_u8(0);
    for (int part = 0; part < GroupBytes; part += 16) {
      const Byte* chunk = at + part;
      const uint8x16_t marks = veorq_u8(Load(chunk), Each(ChunkEndOfFileMark));
      crs = vsubq_u8(crs, vceqq_u8(marks, Each(ReturnMark)));
      const uint8x16_t outer = vorrq_u8(veorq_u8(marks, firstMark), veorq_u8(Load(chunk + last), Each(ends.end)));
      const uint8x16_t inner =
          vorrq_u8(veorq_u8(Load(chunk + middle), Each(ends.centre)), veorq_u8(Load(chunk + early), Each(ends.early)));
      const uint8x16_t starts = vbicq_u8(vorrq_u8(outer, inner), fold);
      least = vminq_u8(least, vminq_u8(starts, marks));
    }
    if (vminvq_u8(least) == 0) return false;
    found = vaddlvq_u8(crs);
    return true;
  }
};

}  // namespace

extern const BlockScans neonScans;
const BlockScans neonScans{"neon", PassLineEndsWith<NeonLanes>, FindTextWith<NeonLanes>,
                           PassLineEndsFindingTextWith<NeonLanes>, GatherTextFactsWith<NeonLanes>};

}  // namespace console
