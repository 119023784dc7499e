#include "console/terminal/terminal_wake.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "console/system/monotonic_clock.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

Waking& wake = terminalPlatform.wake;

void DrainWakePipe() {
  char bytes[64];
  while (read(wake.read, bytes, sizeof bytes) > 0) {
  }
}

// Polls the wake pipe, and fd for events, until deadlineMicros; returns whether a wake
// came, and sets fdReady when fd had events.
bool WaitFor(int fd, short events, long long deadlineMicros, bool& fdReady) {
  pollfd fds[2] = {{wake.read, POLLIN, 0}, {fd, events, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadlineMicros >= 0) {
    long long left = deadlineMicros - MonotonicMicros();
    if (left < 0) left = 0;
    timeout.tv_sec = static_cast<time_t>(left / 1000000);
    timeout.tv_nsec = static_cast<long>(left % 1000000) * 1000;
    limit = &timeout;
  }
  // A wake that came before this call is still in the pipe, so none is lost.
  fdReady = false;
  if (ppoll(fds, fd >= 0 ? 2 : 1, limit, nullptr) <= 0) return false;
  fdReady = fd >= 0 && fds[1].revents != 0;
  if (!(fds[0].revents & POLLIN)) return false;
  DrainWakePipe();
  return true;
}

}  // namespace

void OpenWakePipe() {
  if (wake.read >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wake.read = ends[0];
  terminalPlatform.signals.wakeWrite = ends[1];
}

void Wake() {
  int saved = errno;
  char byte = 1;
  if (write(terminalPlatform.signals.wakeWrite, &byte, 1) < 0) {
    // The pipe is full, so a wake is pending already.
  }
  errno = saved;
}

bool WaitForWake(int fd, long long deadlineMicros) {
  if (wake.owed) {
    wake.owed = false;
    return false;
  }
  bool readable = false;
  WaitFor(fd, POLLIN, deadlineMicros, readable);
  return readable;
}

void WaitForWritable(int fd, long long deadlineMicros) {
  bool writable = false;
  if (WaitFor(fd, POLLOUT, deadlineMicros, writable)) wake.owed = true;
}

}  // namespace console
