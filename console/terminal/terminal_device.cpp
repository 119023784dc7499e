/*
 * Sends bytes to the terminal through one descriptor chosen at the start and kept in
 * terminalPlatform.device. OpenTerminalDevice has to come first: it settles whether output goes
 * through a file opened afresh, non-blocking for good, or through the caller's descriptor, whose
 * flags are then switched around the writes. WriteToTerminal serves ordinary drawing and carries
 * its limits from call to call, while WriteToTerminalNow keeps one deadline of its own.
 */
#include "console/terminal/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"
#include "console/terminal/terminal_state.h"
#include "console/terminal/terminal_wake.h"

namespace console {

namespace {

TerminalDevice& device = terminalPlatform.device;

// The terminal of output opened afresh, a file of its own; -1 when it cannot be (as
// after su, where the terminal belongs to another user).
int OpenOwnFile(int output) {
  struct stat found {};
  if (fstat(output, &found) != 0 || !S_ISCHR(found.st_mode)) return -1;
  char path[40];
  snprintf(path, sizeof path, "/proc/self/fd/%d", output);
  // Opening the path makes a new open file description, so O_NONBLOCK here does not reach a shell
  // that shares output; dup would share the flag.
  int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened {};
  if (fd >= 0 && (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != found.st_rdev)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// The flags belong to the open file description, which other processes may hold too, so they are
// changed only around a write and PutFlagsBack follows.
void MakeNonBlocking() {
  if (device.shared) fcntl(device.output, F_SETFL, device.sharedFlags | O_NONBLOCK);
}

void PutFlagsBack() {
  if (device.shared) fcntl(device.output, F_SETFL, device.sharedFlags);
}

}  // namespace

void OpenTerminalDevice(int input, int output) {
  CloseTerminalDevice();
  device.input = input;
  device.ownOutput = OpenOwnFile(output);
  device.shared = device.ownOutput < 0;
  device.output = device.shared ? output : device.ownOutput;
  device.sharedFlags = device.shared ? fcntl(output, F_GETFL) : 0;
}

void CloseTerminalDevice() {
  if (device.ownOutput >= 0) close(device.ownOutput);
  device = TerminalDevice{};
}

bool WriteToTerminal(const char* bytes, size_t length, WriteLimits& limits) {
  size_t done = 0;
  while (done < length) {
    if (limits.breakable && (breakRequested || terminalPlatform.signals.continuePending)) return false;
    MakeNonBlocking();
    ssize_t wrote = write(device.output, bytes + done, length - done);
    // Kept before PutFlagsBack, whose fcntl may overwrite errno.
    int error = errno;
    PutFlagsBack();
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      limits.lastProgressMicros = MonotonicMicros();
      continue;
    }
    if (wrote < 0 && error != EAGAIN && error != EINTR) return false;  // the terminal has gone
    // With progress last seen at 1000000 and a patience of 500000 this gives up at 1500000, or at
    // an earlier deadline; each byte taken moves the first limit on, never the deadline.
    long long giveUp = limits.lastProgressMicros + limits.patienceMicros;
    if (limits.deadlineMicros >= 0 && giveUp > limits.deadlineMicros) giveUp = limits.deadlineMicros;
    if (MonotonicMicros() >= giveUp) return false;
    WaitForWritable(device.output, giveUp);
  }
  return true;
}

void WriteToTerminalNow(const char* bytes, size_t length, int waitMillis) {
  if (device.output < 0) return;
  long long giveUp = MonotonicMicros() + waitMillis * 1000LL;
  MakeNonBlocking();
  size_t done = 0;
  while (done < length) {
    ssize_t wrote = write(device.output, bytes + done, length - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) break;
    long long left = giveUp - MonotonicMicros();
    if (left <= 0) break;
    pollfd out{device.output, POLLOUT, 0};
    // Rounded up: with 400 microseconds left, a wait of 0 ms would make the loop spin.
    poll(&out, 1, static_cast<int>(left / 1000) + 1);
  }
  // As found at the start, even when a write of the program's own was cut short here.
  PutFlagsBack();
}

}  // namespace console
