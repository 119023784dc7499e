#pragma once
// Stand-ins for the characters code page 437 lacks: the letter without its accent,
// straight quotes for curly ones, '-' for dashes, "..." for the ellipsis, a blank for
// the wide and narrow spaces, nothing for the marks that show nothing by themselves.
#include <optional>
#include <string_view>

namespace bind {

// The code page 437 bytes that stand for c (possibly none at all), or nothing when c
// has no plain equivalent. Only asked about characters code page 437 lacks.
std::optional<std::string_view> NearestPlain(char32_t c);

}  // namespace bind
