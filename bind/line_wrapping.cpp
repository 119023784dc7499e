#include "bind/line_wrapping.h"

namespace bind {

namespace {

// The length of the first piece of a line longer than the page: up to the last word
// that starts within the page after some text, or the whole page when none does.
size_t FirstPieceLength(std::string_view line) {
  const size_t text = line.find_first_not_of(' ');
  if (text == std::string_view::npos) return LineWidth;
  for (size_t length = LineWidth; length > text + 1; --length)
    if (line[length - 1] == ' ' && line[length] != ' ') return length;
  return LineWidth;
}

}  // namespace

void AppendWrapped(std::string_view line, std::vector<std::string>& lines) {
  while (line.size() > static_cast<size_t>(LineWidth)) {
    const size_t length = FirstPieceLength(line);
    lines.emplace_back(line.substr(0, length));
    line.remove_prefix(length);
  }
  lines.emplace_back(line);
}

}  // namespace bind
