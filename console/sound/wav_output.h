#pragma once
// The speaker written to a WAV file: the tone changes are kept, each as the sample it
// falls on, in a table of fixed size; at Close the whole run is rendered from it, written
// to the file, or to a pipe that has a reader (16-bit mono). A destination that cannot
// be written is named on standard error, and so is where the file stops when the table
// or the file is full.
#include "console/backend.h"

namespace console {

// The one WAV output, set to write to path at Close.
SoundOutput* OpenWavOutput(const char* path);

}  // namespace console
