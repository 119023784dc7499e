#pragma once
// A destination's name as a failure report shows it. A long name (a deep path, a long
// queue name) is cut in its middle, "..." standing for what is left out and both ends
// kept, so that the reason that follows it always stays in view.
#include <string_view>

namespace console {

constexpr int ReportedNameLength = 48;

struct ReportedName {
  char text[ReportedNameLength + 1];
};

ReportedName ShortenedName(std::string_view name);

}  // namespace console
