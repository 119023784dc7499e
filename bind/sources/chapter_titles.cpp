#include "bind/sources/chapter_titles.h"

#include <map>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

std::string FileNameTitle(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string title(name);
  for (char& c : title)
    if (c == '_' || c == '-') c = ' ';
  return SqueezeBlanks(title);
}

std::vector<std::string> MenuTitles(const std::vector<ChapterTitleSource>& chapters, const std::vector<std::string>& given,
                                    const TitleConversion& convert) {
  if (given.size() > chapters.size())
    throw BindFault{std::to_string(given.size()) + " chapter titles given (-c) for " + std::to_string(chapters.size()) +
                    " chapter" + (chapters.size() == 1 ? "" : "s")};
  std::map<std::string, int> firstLines;  // how many chapters start with each first line
  for (const ChapterTitleSource& chapter : chapters)
    if (chapter.fromFirstLine) ++firstLines[SqueezeBlanks(chapter.title)];
  std::vector<std::string> titles;
  for (size_t k = 0; k < chapters.size(); ++k) {
    const ChapterTitleSource& chapter = chapters[k];
    std::string title = SqueezeBlanks(chapter.title);
    if (k < given.size()) {
      title = SqueezeBlanks(convert(SqueezeBlanks(given[k])));
    } else if (chapter.fromFirstLine && !chapter.file.empty() && firstLines[title] > 1) {
      title = SqueezeBlanks(convert(FileNameTitle(chapter.file)));
    }
    titles.push_back(title);
  }
  return titles;
}

}  // namespace bind
