#pragma once
// Program-wide state shared by every key loop and screen: the last key, the sound flag,
// the menu choice, the scratch line and the program's one text file.
#include <cstdint>

#include "console/screen/short_text.h"
#include "console/files/text_file.h"

namespace toolkit {

// The one byte that holds the key last read. NoKey ("~") means no key is pending.
constexpr console::Byte NoKey = 126;
extern console::Byte lastKey;

// The sound cues play only while this is on.
extern bool soundOn;

// The selected menu entry, 1-based; kept from one visit of the menu to the next.
extern int16_t menuChoice;

// Scratch line for the lines of book.cfg and the lines sent to the printer.
extern console::ShortText<70> workLine;

// The program's one text file: book.cfg at start-up, then each chosen chapter.
extern console::TextFile chapterFile;
// Starts chapterFile over at its first line. A file that was open moments ago and cannot
// be opened again is a failed read: the program ends with the error report.
void RewindChapterFile();
// Makes sure chapterFile is closed, silently: reopens it under the name last given to it,
// ignoring a failure, and closes it if that succeeded.
void EnsureChapterFileClosed();

// Throws away every key waiting: while KeyWaiting, lastKey = ReadKey.
void DiscardWaitingKeys();

// Gives the toolkit's state its start values: the colours, sound on, menu choice 1,
// lastKey NoKey.
void SetToolkitStartValues();

}  // namespace toolkit
