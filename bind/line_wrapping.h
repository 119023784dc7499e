#pragma once
// Long lines broken into lines the reading page shows whole.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

constexpr int LineWidth = 80;  // the columns of the reading page

// Appends line to lines, broken into pieces of at most 80 characters. A piece ends just
// before a word, its blanks kept at its end, so that the pieces put together give the
// line again; a word longer than the page is cut at 80.
void AppendWrapped(std::string_view line, std::vector<std::string>& lines);

}  // namespace bind
