#pragma once
// What the reader says outside its screen: the help, the version and the book check on
// standard output, and the refusals of a command line on standard error.
#include <string_view>

namespace console {

// A failed write ends the program with the console's error report.
void WriteStandardOutput(std::string_view text);
// A failed write is ignored: there is nowhere left to say it.
void WriteStandardError(std::string_view text);

}  // namespace console
