#include "console/terminal/terminal_output.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "console/system/monotonic_clock.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

OutputCapture& capture = terminalPlatform.capture;

// The library's bytes since the last send: from the file's start to where the library
// has written to (the library's descriptor and the file share that place).
off_t Written() {
  if (capture.stream != nullptr) fflush(capture.stream);
  off_t end = lseek(capture.file, 0, SEEK_CUR);
  return end > 0 ? end : 0;
}

// The library writes at the file's start again. The file keeps its size, the largest
// update so far: its pages stay, rather than being given back and taken anew at every
// push, and only the bytes up to where the library has written are ever read.
void Empty() { lseek(capture.file, 0, SEEK_SET); }

}  // namespace

FILE* OpenTerminalOutput(int output) {
  CloseTerminalOutput();
  capture.file = memfd_create("folio-terminal-output", MFD_CLOEXEC);
  if (capture.file < 0) return nullptr;
  capture.libraryStream = fcntl(output, F_DUPFD_CLOEXEC, 0);
  capture.stream = capture.libraryStream >= 0 ? fdopen(capture.libraryStream, "w") : nullptr;
  return capture.stream;
}

void DivertTerminalOutput() { dup3(capture.file, capture.libraryStream, O_CLOEXEC); }

void CloseTerminalOutput() {
  if (capture.stream != nullptr) fclose(capture.stream);
  if (capture.file >= 0) close(capture.file);
  capture.stream = nullptr;
  capture.libraryStream = -1;
  capture.file = -1;
}

bool SendTerminalOutput(long long patienceMicros, long long deadlineMicros, bool screenUpdate) {
  WriteLimits limits{patienceMicros, deadlineMicros, screenUpdate, MonotonicMicros()};
  const off_t end = Written();
  bool complete = true;
  for (off_t at = 0; complete && at < end;) {
    size_t want = static_cast<size_t>(end - at) < sizeof capture.chunk ? static_cast<size_t>(end - at)
                                                                        : sizeof capture.chunk;
    ssize_t got = pread(capture.file, capture.chunk, want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    at += got;
    complete = WriteToTerminal(capture.chunk, static_cast<size_t>(got), limits);
  }
  Empty();
  return complete;
}

void DiscardTerminalOutput() {
  Written();
  Empty();
}

}  // namespace console
