#pragma once
// Writing bytes to a file descriptor until every one is written: a short write goes on
// with the rest, an interrupted one is tried again.
#include <string_view>

namespace console {

// Returns 0, or the error number of the write that failed (EIO for one that wrote
// nothing).
int WriteAll(int descriptor, std::string_view bytes);

}  // namespace console
