#pragma once
// A printer that is a device or a file, named by a path: each job's bytes are appended
// as they stand. A printer file that is the file being printed refuses the job.
#include "console/backend.h"

namespace console {

// The output for path (kept, opened for each job). A device that has not taken the whole
// job jobMillis after it began fails it, whatever signals arrive meanwhile; a break
// requested while it is waited for fails it at once.
PrinterOutput* OpenDevicePrinter(const char* path, int jobMillis);

}  // namespace console
