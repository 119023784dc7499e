#pragma once
// Runs the whole reader on the headless console, the way main would on the terminal.
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// Key bytes that arrive together at a virtual time. The main loop throws away keys that
// are already waiting when a chapter visit ends, so each visit's keys come later.
struct KeyBurst {
  long long atMillis;
  std::string bytes;
};

// What RunProgram returns when the reader was still waiting for a key at the script's end.
constexpr int KeysRanOut = -1;

// Starts the headless console with the keys scripted and runs the reader in the current
// directory until it ends. Returns its exit status, or KeysRanOut.
int RunProgram(std::initializer_list<KeyBurst> keys);
int RunProgram(const std::vector<KeyBurst>& keys);

// Runs the reader on the headless console as it stands (keys already scripted) until it
// ends. Returns its exit status, or KeysRanOut.
int RunReaderToEnd();

}  // namespace testing_support
