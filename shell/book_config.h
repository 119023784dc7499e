#pragma once
// Reading book.cfg into the book catalogue, line by line and by position.
namespace shell {

// Opens book.cfg (ending the program when it cannot) and fills the catalogue from it.
void ReadBookConfig();
// Fills the catalogue from the lines of book.cfg, open as chapterFile at its first line.
void ReadBookConfigLines();
// Appends the QUIT entry and brings every entry to chapterTitleWidth + 2 characters.
void FinishChapterList();
// Fills entry k with blanks to chapterTitleWidth + 2 characters, left-aligned or centred.
void PadChapterTitle(int k);

}  // namespace shell
