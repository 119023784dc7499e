/*
 * Turns chapter titles and file names into the short, distinct titles of a menu. MenuTitles first
 * counts the first lines that chapters share, then picks, converts and cuts one title per chapter,
 * falling back on FileNameTitle, which builds on NameStem. Only when the whole list stands does a
 * last pass number the titles that are still alike, since it needs their totals.
 */
#include "bind/sources/chapter_titles.h"

#include <map>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

std::string_view NameStem(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // The strict size comparison keeps a file named just ".gz" from losing its whole name.
  for (std::string_view compression : {".gz", ".bz2", ".xz", ".zst"})
    if (name.size() > compression.size() && name.ends_with(compression)) name.remove_suffix(compression.size());
  // An ending of digits alone is a version's part ("GFDL-1.2"), not an extension.
  const size_t dot = name.rfind('.');
  // A leading dot starts a name, so ".notes" stays whole; "notes.txt.gz", by now "notes.txt",
  // becomes "notes".
  if (dot != std::string_view::npos && dot > 0 &&
      name.find_first_not_of("0123456789", dot + 1) != std::string_view::npos)
    name = name.substr(0, dot);
  return name;
}

std::string FileNameTitle(std::string_view path) {
  std::string title(NameStem(path));
  for (size_t k = 0; k < title.size(); ++k) {
    const bool beforeDigit = k + 1 < title.size() && title[k + 1] >= '0' && title[k + 1] <= '9';
    if (title[k] == '_' || (title[k] == '-' && !beforeDigit)) title[k] = ' ';
  }
  return SqueezeBlanks(title);
}

namespace {

constexpr int MenuTitleLength = 35;  // what the menu shows of a title

std::string Folded(std::string_view title) {
  std::string folded(title);
  // Folds ASCII letters only: titles that differ in the case of an accented letter count as
  // different.
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Titles that are alike told apart: each numbered "(k of n)" among those it is alike to.
void NumberTheAlike(std::vector<std::string>& titles) {
  std::map<std::string, int> alike, seen;
  for (const std::string& title : titles) ++alike[Folded(title)];
  for (std::string& title : titles) {
    const std::string folded = Folded(title);
    if (alike[folded] < 2) continue;
    const std::string number = " (" + std::to_string(++seen[folded]) + " of " + std::to_string(alike[folded]) + ")";
    // Cut again to make room for the number: " (2 of 3)" takes 9 characters, which leaves 26 of
    // the 35.
    title = CutAtWord(title, MenuTitleLength - static_cast<int>(number.size()), false) + number;
  }
}

}  // namespace

std::vector<std::string> MenuTitles(const std::vector<ChapterTitleSource>& chapters, const std::vector<std::string>& given,
                                    const TitleConversion& convert) {
  if (given.size() > chapters.size())
    throw BindFault{std::to_string(given.size()) + " chapter titles given (-c) for " + std::to_string(chapters.size()) +
                    " chapter" + (chapters.size() == 1 ? "" : "s")};
  std::map<std::string, int> firstLines;  // how many chapters start with each first line
  // Keyed by the squeezed title, the same form the lookup below uses.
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
    // Cutting comes before numbering, so titles that differ only past the cut are found alike.
    titles.push_back(CutAtWord(title, MenuTitleLength, false));
  }
  NumberTheAlike(titles);
  return titles;
}

}  // namespace bind
