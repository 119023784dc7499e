/*
 * Builds the text of book.cfg as CR LF lines told apart by their position, so an entry that is not
 * given still takes up an empty line.
 */
#include "bind/book_config_text.h"

#include "bind/bind_arguments.h"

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

}  // namespace

std::string BookConfigText(const BookDescription& book) {
  std::string text;
  for (int k = 0; k < MaxTitleLines; ++k) AppendLine(text, LineAt(book.titleLines, k));
  AppendLine(text, book.noSound ? "no sound" : "");
  AppendLine(text, book.centre ? "center" : "");
  for (int k = 0; k < MaxChapterFiles; ++k) AppendLine(text, LineAt(book.chapterTitles, k));
  // The file names come last and are not padded, so their number can vary without moving another
  // line.
  for (const std::string& name : book.fileNames) AppendLine(text, name);
  return text;
}

}  // namespace bind
