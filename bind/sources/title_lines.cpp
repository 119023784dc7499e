#include "bind/sources/title_lines.h"

#include "bind/sources/text_layout.h"

namespace bind {

std::string SqueezeBlanks(std::string_view text) {
  std::string squeezed;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      blank = true;
      continue;
    }
    if (blank && !squeezed.empty()) squeezed += ' ';
    blank = false;
    squeezed += c;
  }
  return squeezed;
}

std::string CutToCharacters(std::string_view text, int characters) {
  size_t at = 0;
  for (int count = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (count++ == characters) break;
  }
  return std::string(text.substr(0, at));
}

std::vector<std::string> TitleBoxText(std::string_view title, std::string_view authors) {
  constexpr size_t titleLinesAtMost = 3;
  std::vector<std::string> lines;
  std::string line;
  const std::string words = SqueezeBlanks(title);
  for (size_t at = 0; at < words.size();) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string_view word = std::string_view(words).substr(at, end - at);
    at = end + 1;
    if (!line.empty() && ColumnsOf(line) + 1 + ColumnsOf(word) > TitleBoxWidth) {
      lines.push_back(line);
      line.clear();
      if (lines.size() == titleLinesAtMost - 1) {  // the last line takes the rest, cut
        line = CutToCharacters(std::string_view(words).substr(at - word.size() - 1), TitleBoxWidth);
        break;
      }
    }
    if (!line.empty()) line += ' ';
    line += CutToCharacters(word, TitleBoxWidth);
  }
  if (!line.empty()) lines.push_back(line);
  const std::string byLine = CutToCharacters(SqueezeBlanks(authors), TitleBoxWidth);
  if (!byLine.empty()) {
    if (lines.size() + 2 <= static_cast<size_t>(TitleBoxLines) && !lines.empty()) lines.push_back("");
    lines.push_back(byLine);
  }
  return lines;
}

}  // namespace bind
