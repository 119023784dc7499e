#pragma once
// The speaker written to a WAV file: every tone change is kept, and at Close the whole
// run is rendered from the stamps and written to the file, or to a pipe that has a
// reader (16-bit mono). A destination that cannot be written is named on standard error.
#include "console/backend.h"

namespace console {

// The one WAV output, set to write to path at Close.
SoundOutput* OpenWavOutput(const char* path);

}  // namespace console
