#pragma once
// Reading the screen model in tests.
#include <string>

namespace testing_support {

// The 80 glyph bytes of a screen row as they stand.
std::string RowText(int row);
// The glyphs of a screen row with trailing blanks removed.
std::string TrimmedRow(int row);
// The whole screen, one row per line, for failure messages.
std::string ScreenDump();

}  // namespace testing_support
