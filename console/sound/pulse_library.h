#pragma once
// The PulseAudio client library, loaded when the speaker first needs it rather than at
// start-up: with its many dependencies it would triple the reader's memory, and a
// reader without a sound server never needs it.
#include <pulse/simple.h>

namespace console {

struct PulseLibrary {
  decltype(&pa_simple_new) simpleNew = nullptr;
  decltype(&pa_simple_write) simpleWrite = nullptr;
  decltype(&pa_simple_drain) simpleDrain = nullptr;
  decltype(&pa_simple_free) simpleFree = nullptr;
};

// The library's entry points, or nullptr when it cannot be loaded. Loads it once.
const PulseLibrary* LoadPulseLibrary();

// Whether a sound server could be running: a server named in PULSE_SERVER, a display
// that may name one, or a server socket in one of the usual places.
bool PulseServerMayBeThere();

}  // namespace console
