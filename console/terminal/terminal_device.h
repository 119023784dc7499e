#pragma once
// The terminal as a pair of descriptors, and the writes to it that never wait without
// end: each goes out through a descriptor that does not block, and waits for the
// terminal to take its bytes only so long.
#include <stddef.h>

namespace console {

// Takes input and output as the terminal. Output goes through a file of the program's
// own opened afresh on the same terminal where it can be (its non-blocking writes change
// nothing for anyone else), otherwise through output itself.
void OpenTerminalDevice(int input, int output);
// Lets go of the file of the program's own.
void CloseTerminalDevice();

// How long a write may wait for the terminal: it gives up once the terminal has taken
// nothing for patienceMicros, and at deadlineMicros in any case (-1: none), and, when
// breakable, at once when a break was requested or the program was stopped and
// continued meanwhile.
struct WriteLimits {
  long long patienceMicros;
  long long deadlineMicros;
  bool breakable;
  long long lastProgressMicros;
};

// Returns whether every byte went out.
bool WriteToTerminal(const char* bytes, size_t length, WriteLimits& limits);

// For signal handlers (only async-signal-safe calls): writes bytes to the terminal and
// gives up on what it has not taken within waitMillis.
void WriteToTerminalNow(const char* bytes, size_t length, int waitMillis);

}  // namespace console
