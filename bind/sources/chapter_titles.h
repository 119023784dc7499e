#pragma once
// The titles a book's menu gets, once every chapter is read: those given with -c (in
// chapter order), the file name where a chapter's first line is one other chapters start
// with too (licences, manual pages), and the rest as the sources found them; each with its
// blanks squeezed (no page header's padding) and cut to the menu's 35 characters.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

constexpr int MenuTitleLength = 35;

struct ChapterTitleSource {
  std::string title;          // as found (UTF-8)
  bool fromFirstLine = false; // taken from the chapter's first line, not given by the source
  std::string file;           // the FILE it came from; empty for a chapter of a split file
};

// The title a file name gives: its last part without the extension, '_' and '-' as blanks.
std::string FileNameTitle(std::string_view path);

// The menu's titles, chapter by chapter. More titles given than there are chapters is a
// BindFault.
std::vector<std::string> MenuTitles(const std::vector<ChapterTitleSource>& chapters, const std::vector<std::string>& given);

}  // namespace bind
