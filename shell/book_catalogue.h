#pragma once
// The book as book.cfg describes it: five title lines, the chapter titles with the QUIT
// entry, the chapter file names and the widths the title screen is laid out by. Filled
// once at start-up from book.cfg (book_config.h) and read-only afterwards.
#include <cstdint>
#include <string_view>

#include "console/screen/short_text.h"
#include "toolkit/menu_selector.h"

namespace shell {

// The configuration file, recognised by this exact name alone.
constexpr std::string_view ConfigFileName = "book.cfg";

constexpr int TitleLineCount = 5;
constexpr int MaxChapters = 20;
constexpr int MinimumWidth = 4;  // the length of "QUIT"
// Chapter titles are stored cut to this length, so that an entry (the title with a blank
// on each side) always fits its text and the menu box stays within columns 41..80.
constexpr int StoredTitleLength = 35;

using TitleLine = console::ShortText<34>;
using FileName = console::ShortText<12>;

extern TitleLine titleLines[TitleLineCount + 1];            // 1..5, centred to titleBoxWidth
extern console::Byte titleBoxWidth;                         // longest title line, at least 4
extern toolkit::MenuEntry chapterTitles[MaxChapters + 2];   // 1..chapterCount, QUIT last
extern console::Byte chapterCount;                          // chapters, then chapters + QUIT
extern console::Byte chapterTitleWidth;                     // longest stored title, at least 4
extern FileName fileNames[MaxChapters + 1];                 // 1..20: the file of chapter k
extern bool centreTitles;                                   // menu entries centred, else left
extern int16_t fileIndex;                                   // the fileNames entry opened next
// The code page the line after the file names names ("code page 866"), or 0 when that
// line names none; a reader that knows only book.cfg never reads the line.
extern int16_t bookCodePage;

// Empties the catalogue and sets fileIndex to 1.
void ClearBookCatalogue();

}  // namespace shell
