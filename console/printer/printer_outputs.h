#pragma once
// The printer's destinations, chosen by the FOLIO_PRINTER setting: unset for the
// system's default print queue, "cups:NAME" for a named queue, a value with a "/" in it
// for a device or file.
#include "console/backend.h"

namespace console {

// Settles the destination for a setting (nullptr means unset).
PrinterOutput* OpenPrinterOutput(const char* setting);

}  // namespace console
