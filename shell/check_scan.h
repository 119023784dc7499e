#pragma once
// What book.cfg and the chapter files hold beyond what the reader keeps of them, for the
// book check: each line's length as written, its line ends, tabs, control bytes and
// UTF-8, and a Ctrl-Z that ends the data before the file ends. The files are read through
// chapterFile: book.cfg line by line as the reader reads it, a chapter in one pass of
// whole blocks.
#include <string_view>

#include "console/files/block_scan.h"
#include "shell/book_catalogue.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"

namespace shell {

constexpr int PageColumns = viewer::ChapterLine::capacity;  // what a chapter line keeps
constexpr int FirstChapterTitleLine = 8;
constexpr int FirstFileNameLine = 28;
constexpr int ConfigLines = FirstFileNameLine - 1 + MaxChapters;
constexpr int ScanCapacity = 16 * 1024;  // a line longer than this is measured as this long

// What a line of a file holds, beyond its characters.
struct LineFacts {
  int length = 0;           // as read, at most ScanCapacity
  bool lineFeed = false;    // a line feed not right after a carriage return
  bool tab = false;
  int utf8Sequences = 0;    // characters of more than one byte in UTF-8
  int strayHighBytes = 0;   // bytes above 127 in no such sequence
};

// book.cfg line by line as written.
using SettingLine = decltype(toolkit::workLine);  // what lines 6 and 7 are read into
struct ConfigFacts {
  LineFacts lines[ConfigLines + 1];  // 1-based
  SettingLine sound;                 // line 6 as the reader compares it
  SettingLine alignment;             // line 7
  bool byteOrderMark = false;        // line 1 starts with one, not counted in its UTF-8
  long long endMarkLine = 0;         // a Ctrl-Z with more after it stands on this line
};

// The bytes a UTF-8 editor may put at the start of a file.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// What a chapter file holds, its lines counted and measured as the viewer reads them.
using ChapterFacts = console::TextFacts;

// Reads book.cfg, which can be opened, into config.
void ScanConfig(ConfigFacts& config);
// Reads the chapter file, open as chapterFile at its first line, to its end and closes it.
ChapterFacts ScanChapter();

}  // namespace shell
