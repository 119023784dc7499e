/*
 * Writes whole texts straight to the standard descriptors; a failed write ends the program for
 * standard output but is ignored for standard error.
 */
#include "console/standard_streams.h"

#include <unistd.h>

#include <cerrno>

#include "console/console.h"

namespace console {

namespace {

// Returns 0 or the error number of the failed write.
int WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t wrote = write(descriptor, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so EIO is returned instead of looping.
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return 0;
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
  if (int failed = WriteAll(STDOUT_FILENO, text)) FailAndExit("cannot write to", "standard output", failed);
}

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace console
