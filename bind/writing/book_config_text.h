#pragma once
// book.cfg as the reader reads it, by position: five title lines, the sound line, the
// alignment line, twenty chapter-title lines (the unused ones empty), then one file name
// for each chapter; every line ended by CR LF. A book in another code page than 437 names
// it on the line after the file names ("code page 866"), which the reader of book.cfg's
// positions never reads: such a reader still finds a whole book, shown in 437.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

constexpr int MaxTitleLines = 5;
constexpr int MaxChapters = 20;
constexpr size_t TitleLineLength = 34;  // what the title box takes

struct BookDescription {
  std::vector<std::string> titleLines;     // up to five, in the book's code page
  bool noSound = false;
  bool centre = false;
  std::vector<std::string> chapterTitles;  // up to twenty, none of them empty
  std::vector<std::string> fileNames;      // one for each chapter title
  int codePage = 437;
};

std::string BookConfigText(const BookDescription& book);

// The chapter file names a book.cfg gives, read as the reader reads them: a line ends at
// CR (a LF right after it belongs to the line end), a Ctrl-Z ends the text, and there is
// one name for each chapter-title line that is not empty.
std::vector<std::string> ChapterFileNamesIn(std::string_view text);

}  // namespace bind
