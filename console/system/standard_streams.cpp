/*
 * Passes text to WriteAll for either descriptor; a nonzero result is the error number, which only
 * standard output reports.
 */
#include "console/system/standard_streams.h"

#include <unistd.h>

#include "console/console.h"
#include "console/files/write_all.h"

namespace console {

void WriteStandardOutput(std::string_view text) {
  if (int failed = WriteAll(STDOUT_FILENO, text)) FailAndExit("cannot write to", "standard output", failed);
}

void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace console
