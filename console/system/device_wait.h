#pragma once
// Waiting for a device, a pipe or a print service to take more bytes. The wait keeps the
// screen current (it is pushed when the wait begins and follows a resize meanwhile), ends
// within a tenth of a second of a break request, whichever thread the signal reached,
// and ends at a deadline on the monotonic clock that signals do not move.
namespace console {

enum class DeviceWait { Ready, Broken, TimedOut };

// The deadline that lies the given time ahead.
long long DeviceDeadline(int millis);

// Waits until fd can take bytes (or has failed, which the next write tells), a break is
// requested or deadlineMicros has come.
DeviceWait WaitToWrite(int fd, long long deadlineMicros);

// For a wait that another library makes in slices: keeps the screen current and says
// whether the wait may go on (no break requested, deadlineMicros not yet come).
bool DeviceWaitGoesOn(long long deadlineMicros);

}  // namespace console
