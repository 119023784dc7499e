#pragma once
// Reading the screen model in tests.
#include <string>

namespace testing_support {

// The glyphs of a screen row with trailing blanks removed.
std::string TrimmedRow(int row);
// The whole screen, one row per line, for failure messages.
std::string ScreenDump();

}  // namespace testing_support
