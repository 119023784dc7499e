/*
 * Turns raw text from a source into short titles: blanks are squeezed first, then link marks,
 * overlong text or unsuitable lines are dealt with. Most of the work rests on SqueezeBlanks, so
 * later steps can treat a single space as the only separator. Lengths count characters, not bytes,
 * except where CutAtWord is told the text is not UTF-8. The functions share no state and can be
 * called in any order; TextChapters uses them for heading titles and for the title box.
 */
#include "bind/sources/title_lines.h"

#include "bind/sources/text_layout.h"

namespace bind {

bool HasVisibleText(std::string_view text) { return text.find_first_not_of(" \t\r\n\f") != std::string_view::npos; }

std::string SqueezeBlanks(std::string_view text) {
  std::string squeezed;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      blank = true;
      continue;
    }
    // A blank is written only once a visible character follows it, so none ends up at either end.
    if (blank && !squeezed.empty()) squeezed += ' ';
    blank = false;
    squeezed += c;
  }
  return squeezed;
}

std::string CleanTitle(std::string_view text) {
  std::string title = SqueezeBlanks(text);
  // Marks can be stacked, so passes repeat until one removes nothing: "Types ¶ #" loses " #"
  // first, then "¶" on the second pass.
  for (bool marked = true; marked;) {
    marked = false;
    for (std::string_view mark : {"\xC2\xB6", "\xF0\x9F\x94\x97", " #"}) {
      // A title that is nothing but a mark is kept, so this step never empties a title.
      if (!title.ends_with(mark) || title.size() == mark.size()) continue;
      title.resize(title.size() - mark.size());
      marked = true;
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
  }
  return title;
}

std::string CutToCharacters(std::string_view text, int characters) {
  size_t at = 0;
  for (int count = 0; at < text.size(); ++at) {
    // Continuation bytes are not counted, so the loop can stop only at the start of a character
    // and never splits one.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (count++ == characters) break;
  }
  return std::string(text.substr(0, at));
}

std::string CutAtWord(std::string_view text, int characters, bool utf8) {
  std::string cut = utf8 ? CutToCharacters(text, characters) : std::string(text.substr(0, static_cast<size_t>(characters)));
  // If the cut falls inside a word, it goes back to the last blank: "Built-in Types" at 10 gives
  // "Built-in T", then "Built-in".
  if (cut.size() < text.size() && text[cut.size()] != ' ') {
    const size_t blank = cut.rfind(' ');
    if (blank != std::string::npos && blank > 0) cut.resize(blank);
  }
  // Only shortened text loses its closing punctuation; text that fits whole keeps it.
  while (!cut.empty() && std::string_view(" ,:;-").find(cut.back()) != std::string_view::npos &&
         cut.size() < text.size())
    cut.pop_back();
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

bool MayTitleAChapter(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  if (line.starts_with("[image")) return false;
  for (std::string_view address : {"http://", "https://", "www.", "mailto:"})
    if (line.starts_with(address) && line.find(' ') == std::string_view::npos) return false;
  int bars = 0;
  for (size_t at = line.find(" | "); at != std::string_view::npos; at = line.find(" | ", at + 3)) ++bars;
  // Two bars mean three entries, so "Home | Up" may still be a title.
  if (bars >= 2) return false;
  return HasLetterOrDigit(line);
}

bool HasLetterOrDigit(std::string_view text) {
  // Any character beyond ASCII may be a letter (Cyrillic in UTF-8 or in its own code page).
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80)
      return true;
  return false;
}

bool IsNavigationTitle(std::string_view title) {
  constexpr std::string_view pages[] = {"navigation", "site navigation", "contents", "table of contents",
                                        "list of contents", "on this page", "this page", "quick search",
                                        "previous topic", "next topic", "related topics", "toc"};
  std::string folded;
  // Only ASCII letters are folded, and the whole title must then match: "Contents of the Box" is
  // no navigation title.
  for (char c : SqueezeBlanks(title)) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  while (!folded.empty() && (folded.back() == ':' || folded.back() == ' ')) folded.pop_back();
  for (std::string_view page : pages)
    if (folded == page) return true;
  return false;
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
    // The 1 is the joining blank: 30 columns and a 3-column word make 34 and fit, a 4-column word
    // wraps.
    if (!line.empty() && ColumnsOf(line) + 1 + ColumnsOf(word) > TitleBoxWidth) {
      lines.push_back(line);
      line.clear();
      if (lines.size() == titleLinesAtMost - 1) {  // the last line takes the rest, cut
        // Since at is already one past the blank after word, this steps back to the word's start,
        // so the last line begins with the word that did not fit.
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
    // The spacer needs a title above it and room for two more lines; three title lines just reach
    // the limit of 5.
    if (lines.size() + 2 <= static_cast<size_t>(TitleBoxLines) && !lines.empty()) lines.push_back("");
    lines.push_back(byLine);
  }
  return lines;
}

}  // namespace bind
