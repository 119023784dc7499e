/*
 * Reads the system's monotonic clock, cutting to whole microseconds: 1999 ns gives 1.
 */
#include "console/system/monotonic_clock.h"

#include <time.h>

namespace console {

long long MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace console
