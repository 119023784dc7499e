#include "console/terminal/terminal_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"
#include "console/terminal/terminal_wake.h"

namespace console {

namespace {

// A full update of an 80 x 25 screen in a colour for every cell is some 60 KB.
constexpr int PipeCapacity = 1 << 20;

int libraryOutput = -1;  // the read end of the pipe the library writes into; never blocks
int libraryInput = -1;   // its write end, until DivertTerminalOutput puts it in place
int libraryStream = -1;  // the descriptor of the library's stream
int terminal = -1;       // where the bytes go on to the terminal
// Whether terminal is standard output itself: its open file is shared with standard
// input and with the shell, so it is made non-blocking only for each write, and its
// flags are put back after.
bool shared = false;
int sharedFlags = 0;  // standard output's flags as found

char chunk[4096];

// The terminal opened afresh, a file of its own whose non-blocking writes change
// nothing for anyone else; -1 when it cannot be (as after su, where the terminal
// belongs to another user).
int OpenOwnFile() {
  struct stat found {};
  if (fstat(STDOUT_FILENO, &found) != 0) return -1;
  int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened {};
  if (fd >= 0 && (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != found.st_rdev)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

void MakeNonBlocking() {
  if (shared) fcntl(terminal, F_SETFL, sharedFlags | O_NONBLOCK);
}

void PutFlagsBack() {
  if (shared) fcntl(terminal, F_SETFL, sharedFlags);
}

struct Limits {
  long long patienceMicros;
  long long deadlineMicros;
  bool screenUpdate;
  long long lastProgressMicros;
};

bool WriteAll(const char* bytes, size_t length, Limits& limits) {
  size_t done = 0;
  while (done < length) {
    if (limits.screenUpdate && (breakRequested || continuePending)) return false;
    MakeNonBlocking();
    ssize_t wrote = write(terminal, bytes + done, length - done);
    int error = errno;
    PutFlagsBack();
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      limits.lastProgressMicros = MonotonicMicros();
      continue;
    }
    if (wrote < 0 && error != EAGAIN && error != EINTR) return false;  // the terminal has gone
    long long giveUp = limits.lastProgressMicros + limits.patienceMicros;
    if (limits.deadlineMicros >= 0 && giveUp > limits.deadlineMicros) giveUp = limits.deadlineMicros;
    if (MonotonicMicros() >= giveUp) return false;
    WaitForWritable(terminal, giveUp);
  }
  return true;
}

}  // namespace

FILE* OpenTerminalOutput() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  // The library's end blocks: it is never full, as each update is passed on at once.
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  fcntl(ends[1], F_SETPIPE_SZ, PipeCapacity);  // the usual 64 KB where this is refused
  libraryOutput = ends[0];
  libraryInput = ends[1];
  terminal = OpenOwnFile();
  shared = terminal < 0;
  if (shared) {
    terminal = STDOUT_FILENO;
    sharedFlags = fcntl(STDOUT_FILENO, F_GETFL);
  }
  libraryStream = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  return libraryStream >= 0 ? fdopen(libraryStream, "w") : nullptr;
}

void DivertTerminalOutput() {
  dup3(libraryInput, libraryStream, O_CLOEXEC);
  close(libraryInput);
  libraryInput = -1;
}

bool SendTerminalOutput(long long patienceMicros, long long deadlineMicros, bool screenUpdate) {
  Limits limits{patienceMicros, deadlineMicros, screenUpdate, MonotonicMicros()};
  bool complete = true;
  while (true) {
    ssize_t got = read(libraryOutput, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (complete) complete = WriteAll(chunk, static_cast<size_t>(got), limits);
  }
  return complete;
}

void DiscardTerminalOutput() {
  while (true) {
    ssize_t got = read(libraryOutput, chunk, sizeof chunk);
    if (got <= 0 && !(got < 0 && errno == EINTR)) return;
  }
}

void WriteToTerminalNow(const char* bytes, size_t length, int waitMillis) {
  if (terminal < 0) return;
  long long giveUp = MonotonicMicros() + waitMillis * 1000LL;
  if (shared) fcntl(terminal, F_SETFL, sharedFlags | O_NONBLOCK);
  size_t done = 0;
  while (done < length) {
    ssize_t wrote = write(terminal, bytes + done, length - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) break;
    long long left = giveUp - MonotonicMicros();
    if (left <= 0) break;
    pollfd output{terminal, POLLOUT, 0};
    poll(&output, 1, static_cast<int>(left / 1000) + 1);
  }
  // As found at start-up, even when a write of the program's own was cut short here.
  PutFlagsBack();
}

}  // namespace console
