#pragma once
// Stand-ins for characters code page 437 lacks where the transliteration does worse or
// nothing: box drawing in heavy, rounded and dashed lines as the page's own lines,
// double arrows, signs written out (EUR, TM), the marks and spaces that show nothing.
#include <optional>
#include <string_view>

namespace bind {

// The code page 437 bytes that stand for c (possibly none at all), or nothing when the
// table has no stand-in for it. Only asked about characters code page 437 lacks.
std::optional<std::string_view> StandIn(char32_t c);

}  // namespace bind
