#pragma once
// Turning a name from the book into a path of the book's folder: a backslash is the PC's
// folder separator; absolute names and names with a ".." part are refused; a name that
// exists only in another letter case is found as on the PC.
#include <string_view>

namespace console {

constexpr int BookPathCapacity = 1024;

// Why a name is never opened, whatever files there are: it is empty, holds a NUL byte,
// is absolute (or has a drive letter) or has a ".." part. None: the name may be opened.
enum class NameRefusal { None, Empty, NulByte, Absolute, ParentPart };
NameRefusal RefusalOf(std::string_view name);

// Writes the path to open into path (NUL-terminated) and returns 0, or an error number.
int ResolveBookPath(std::string_view name, char* path);

}  // namespace console
