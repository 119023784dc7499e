#pragma once
// The keys from the terminal: its bytes, read only when they are there so that reading
// never blocks, decoded into PC key bytes (key_decoder.h).
#include "console/screen/short_text.h"

namespace console {

// The finished keys that have come, written into out (at most room bytes); returns
// how many bytes. The end of the input or a read error requests a break, as a hang-up.
int DecodeTerminalKeys(long long nowMicros, Byte* out, int room);

// Forgets a half-read key.
void ResetTerminalKeys();

// When a half-read key settles (-1: none is pending).
long long TerminalKeysSettleDeadline();

// A wait that watched the keyboard ended at atMicros without input. The key check that
// follows a pause (autoscroll makes one every 2 ms) takes that as its own look.
void SawNoInput(long long atMicros);

}  // namespace console
