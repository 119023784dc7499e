#pragma once
// The text of the state file that keeps the reading positions: a header line, then one
// line for each remembered chapter, the one used last first: the page's line number, a
// tab, the chapter's file name, a tab and the book folder's path. Bytes below 32, 127
// and the backslash are written as \xHH.
#include <string_view>

#include "console/files/folders.h"
#include "shell/book_catalogue.h"

namespace shell {

// A remembered chapter: its book's folder, its file name in book.cfg and the file line
// on the bottom row of the page it was left on.
struct Position {
  char book[console::FolderPathCapacity] = {};
  int bookLength = 0;
  FileName chapter;
  long long line = 0;
};

// Writes the header, then positions[order[0]], positions[order[1]] ... as long as each
// fits whole into capacity bytes. Returns the length written.
int FormatPositions(const Position* positions, const int* order, int count, char* bytes, int capacity);
// Takes the header off text; false when text does not begin with it.
bool TakePositionsHeader(std::string_view& text);
// Takes the next line off text and reads it into position; false for a damaged line,
// which leaves position partly written.
bool TakePosition(std::string_view& text, Position& position);

}  // namespace shell
