/*
 * Turns a BookDescription into the text of book.cfg and reads the chapter file names back out of
 * such a text. Both directions go by line position alone, so unused places are written as empty
 * lines, and a change to the order or number of lines on one side has to be made on the other.
 */
#include "bind/writing/book_config_text.h"

namespace bind {

namespace {

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

// The k-th entry (0-based) of lines, or an empty line past their end.
std::string LineAt(const std::vector<std::string>& lines, int k) {
  return k < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(k)] : std::string();
}

// Takes the next line off the front of text.
std::string_view NextLine(std::string_view& text) {
  // "a\r\nb" gives "a" and leaves "b". Without a CR the whole rest is the line, and an exhausted
  // text goes on giving empty lines, so a short file needs no check.
  const size_t end = text.find('\r');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (end != std::string_view::npos && text.starts_with('\n')) text.remove_prefix(1);
  return line;
}

}  // namespace

std::string BookConfigText(const BookDescription& book) {
  std::string text;
  for (int k = 0; k < MaxTitleLines; ++k) AppendLine(text, LineAt(book.titleLines, k));
  AppendLine(text, book.noSound ? "no sound" : "");
  AppendLine(text, book.centre ? "center" : "");
  for (int k = 0; k < MaxChapters; ++k) AppendLine(text, LineAt(book.chapterTitles, k));
  for (const std::string& name : book.fileNames) AppendLine(text, name);
  if (book.codePage != 437) AppendLine(text, "code page " + std::to_string(book.codePage));
  return text;
}

std::vector<std::string> ChapterFileNamesIn(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  for (int k = 0; k < MaxTitleLines + 2; ++k) NextLine(text);
  int chapters = 0;
  for (int k = 0; k < MaxChapters; ++k)
    if (!NextLine(text).empty()) ++chapters;
  std::vector<std::string> names;
  // A text that ends early gives fewer names than titles.
  for (int k = 0; k < chapters && !text.empty(); ++k) names.emplace_back(NextLine(text));
  return names;
}

}  // namespace bind
