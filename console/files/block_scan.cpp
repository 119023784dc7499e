// Choosing the block scans: the widest vectors the processor has.
#include "console/files/block_scan.h"

namespace console {

extern const BlockScans byteScans;
extern const BlockScans swarScans;
#if defined(__SSE2__)
extern const BlockScans sse2Scans;
#endif
#if defined(FOLIO_NEON_SCANS)
extern const BlockScans neonScans;
#endif
#if defined(FOLIO_AVX2_SCANS)
extern const BlockScans avx2Scans;
#endif
#if defined(FOLIO_AVX512_SCANS)
extern const BlockScans avx512Scans;
#endif

namespace {

const BlockScans* const variants[] = {
    &byteScans,
    &swarScans,
#if defined(__SSE2__)
    &sse2Scans,
#endif
#if defined(FOLIO_NEON_SCANS)
    &neonScans,
#endif
#if defined(FOLIO_AVX2_SCANS)
    &avx2Scans,
#endif
#if defined(FOLIO_AVX512_SCANS)
    &avx512Scans,
#endif
};

bool Runs(const BlockScans& scans) {
#if defined(FOLIO_AVX2_SCANS)
  if (&scans == &avx2Scans) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  }
#endif
#if defined(FOLIO_AVX512_SCANS)
  if (&scans == &avx512Scans) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  }
#endif
  (void)scans;
  return true;
}

// The variants this machine runs, in the order of the list: each one is tried on its
// own, so that none is taken for one that runs because another does.
struct Runnable {
  const BlockScans* scans[sizeof variants / sizeof variants[0]];
  int count = 0;
};

Runnable FindRunnable() {
  Runnable runnable{};
  for (const BlockScans* scans : variants)
    if (Runs(*scans)) runnable.scans[runnable.count++] = scans;
  return runnable;
}

const Runnable& RunnableVariants() {
  static const Runnable runnable = FindRunnable();
  return runnable;
}

}  // namespace

int ScanVariantCount() { return RunnableVariants().count; }

// The variants are listed from the plainest to the widest: the best is the last that runs.
const BlockScans& ScanVariant(int index) { return *RunnableVariants().scans[index]; }

const BlockScans& Scans() {
  static const BlockScans& best = ScanVariant(ScanVariantCount() - 1);
  return best;
}

}  // namespace console
