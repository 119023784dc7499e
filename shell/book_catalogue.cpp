/*
 * Holds the book's catalogue as plain globals that other files fill and read; clearing sets both
 * widths to the length of QUIT, the smallest they may be.
 */
#include "shell/book_catalogue.h"

namespace shell {

TitleLine titleLines[TitleLineCount + 1];
console::Byte titleBoxWidth;
// With 20 chapters QUIT takes index 21; index 0 is unused.
toolkit::MenuEntry chapterTitles[MaxChapters + 2];
console::Byte chapterCount;
console::Byte chapterTitleWidth;
FileName fileNames[MaxChapters + 1];
bool centreTitles;
int16_t fileIndex;
int16_t bookCodePage;

void ClearBookCatalogue() {
  for (TitleLine& line : titleLines) line.length = 0;
  for (toolkit::MenuEntry& title : chapterTitles) title.length = 0;
  for (FileName& name : fileNames) name.length = 0;
  titleBoxWidth = MinimumWidth;
  chapterCount = 0;
  chapterTitleWidth = MinimumWidth;
  centreTitles = false;
  fileIndex = 1;
  bookCodePage = 0;
}

}  // namespace shell
