#pragma once
// The titles a book's menu gets, once every chapter is read: those given with -c (in
// chapter order), the file name where a chapter's first line is one other chapters start
// with too (licences, manual pages), and the rest as the sources found them; each with its
// blanks squeezed (no page header's padding), cut to the menu's 35 characters before a
// word, and those still alike numbered ("Santi Parva (2 of 3)").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bind {

struct ChapterTitleSource {
  std::string title;          // as found, in the form the titles are kept in
  bool fromFirstLine = false; // taken from the chapter's first line, not given by the source
  std::string file;           // the FILE it came from; empty for a chapter of a split file
};

// A file's name without its folders, its compression's ending (".gz", ".bz2", ".xz",
// ".zst") and its extension; an ending of digits alone stays ("GFDL-1.2", "LGPL-2.1").
std::string_view NameStem(std::string_view path);

// The title a file name gives: its stem, '_' and '-' as blanks but for a '-' before a
// digit ("GFDL-1.2").
std::string FileNameTitle(std::string_view path);

// The menu's titles, chapter by chapter; convert turns a UTF-8 title (given, or a file's
// name) into the form the titles are kept in. More titles given than there are chapters
// is a BindFault.
using TitleConversion = std::function<std::string(std::string_view utf8)>;
std::vector<std::string> MenuTitles(const std::vector<ChapterTitleSource>& chapters, const std::vector<std::string>& given,
                                    const TitleConversion& convert);

}  // namespace bind
