#pragma once
// Reading book.cfg into the book catalogue, line by line and by position.
#include <string_view>

namespace shell {

// The line after the file names may name the book's code page: exactly this and the
// page's number ("code page 866"). A book in code page 437 has no such line.
constexpr std::string_view CodePageLineStart = "code page ";
constexpr int MostCodePageNumber = 32767;

// Opens book.cfg (ending the program when it cannot) and fills the catalogue from it.
void ReadBookConfig();
// Fills the catalogue from the lines of book.cfg, open as chapterFile at its first line.
void ReadBookConfigLines();
// A code page number as written: digits alone, no leading zero, 1..32767; else 0.
int CodePageNumber(std::string_view digits);
// The code page a line names ("code page 866" gives 866), or 0.
int CodePageNamedBy(std::string_view line);
// The code page the screen shows the book in: the one book.cfg names when the reader has
// it; for a book that names none, FOLIO_CODE_PAGE's when the reader has that; else 437.
int ShownCodePage();
// Appends the QUIT entry and brings every entry to chapterTitleWidth + 2 characters.
void FinishChapterList();
// Fills entry k with blanks to chapterTitleWidth + 2 characters, left-aligned or centred.
void PadChapterTitle(int k);

}  // namespace shell
