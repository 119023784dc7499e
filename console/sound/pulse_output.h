#pragma once
// The speaker played through the PulseAudio server. The connection is made and the
// sound played on a thread of its own, so a slow or missing server never holds up the
// reader: its cues just go silent.
#include "console/backend.h"

namespace console {

enum class PulseWait {
  Briefly,  // "auto": a server that has not answered within about 100 ms means silence
  Fully,    // "pulse": wait as long as the server takes to answer or fail
};

// Starts connecting and returns at once; without a server the output is silent.
// Gives nullptr only when every output opened before is still in use.
SoundOutput* OpenPulseOutput(PulseWait wait);

}  // namespace console
