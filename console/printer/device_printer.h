#pragma once
// A printer that is a device or a file, named by a path: each job's bytes are appended
// as they stand.
#include "console/backend.h"

namespace console {

// The output for path (kept, opened for each job). The wait for a device that takes no
// data is bounded by stallMillis.
PrinterOutput* OpenDevicePrinter(const char* path, int stallMillis);

}  // namespace console
