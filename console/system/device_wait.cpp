/*
 * Waits for a descriptor in slices of about 100 ms, looking at the break flag and the screen
 * between them. Deadlines are absolute times, so repeated waits on the same one do not extend it.
 * A break is tested before the deadline and wins when both have come.
 */
#include "console/system/device_wait.h"

#include <errno.h>
#include <poll.h>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"
#include "console/screen/presenting.h"

namespace console {

namespace {

// The longest a wait sleeps before it looks at the break flag again.
constexpr long long SliceMicros = 100000;

}  // namespace

long long DeviceDeadline(int millis) { return MonotonicMicros() + static_cast<long long>(millis) * 1000; }

DeviceWait WaitToWrite(int fd, long long deadlineMicros) {
  PresentScreen();
  while (true) {
    if (breakRequested) return DeviceWait::Broken;
    long long left = deadlineMicros - MonotonicMicros();
    if (left <= 0) return DeviceWait::TimedOut;
    pollfd room{fd, POLLOUT, 0};
    // Rounded up to whole milliseconds: 300 µs left gives 1, where 0 would keep the loop spinning.
    int woke = poll(&room, 1, static_cast<int>((left < SliceMicros ? left : SliceMicros) + 999) / 1000);
    if (woke > 0 || (woke < 0 && errno != EINTR)) return DeviceWait::Ready;
    PresentIfStale();
  }
}

bool DeviceWaitGoesOn(long long deadlineMicros) {
  PresentIfStale();
  return !breakRequested && MonotonicMicros() < deadlineMicros;
}

}  // namespace console
