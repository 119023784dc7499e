#pragma once
// File names, folder names and arguments as the messages show them: as they are, unless
// they hold a control character (a line end, an escape sequence that would move the
// cursor or recolour the terminal) or bytes that are not UTF-8; those are shown quoted as
// a shell reads them back, as ls does: $'a\nb', $'\033[31m', $'caf\351'.
#include <string>
#include <string_view>

namespace console {

// The name as it is when it is plain, else in $'...'.
std::string ShownName(std::string_view name);
// The name in single quotes when it is plain, else in $'...'.
std::string QuotedName(std::string_view name);
// ShownName into out (capacity bytes, NUL-terminated), for the ways out while the reader
// runs, which allocate nothing; a name too long for it ends in "...". Returns the length.
int WriteShownName(std::string_view name, char* out, int capacity);
// QuotedName likewise.
int WriteQuotedName(std::string_view name, char* out, int capacity);

}  // namespace console
