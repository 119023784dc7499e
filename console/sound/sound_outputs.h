#pragma once
// The speaker's outputs, chosen by the FOLIO_SOUND setting: "auto" (or unset), "pulse",
// "wav:PATH" or "off".
#include "console/backend.h"

namespace console {

// Opens the output for a setting (nullptr means unset). Never fails: a setting or a
// device that does not work gives a silent output.
SoundOutput* OpenSoundOutput(const char* setting);

}  // namespace console
