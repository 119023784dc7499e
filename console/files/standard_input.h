#pragma once
// Standard input as the book's text (cmd | folio, folio -): copied whole into a file of
// its own, so that the book maker can read it and its bytes name the book in the cache;
// the terminal then takes its keys from /dev/tty, as a pager does.
#include <string>

#include "console/files/book_cache.h"

namespace console {

// Whether standard input holds a text to read: a pipe, a socket or a regular file, not
// a terminal nor another device (/dev/null).
bool StandardInputIsText();
// Whether standard input is a terminal, where no text is to be read but keys.
bool StandardInputIsTerminal();
// Copies standard input to its end into the file "stdin" in a new folder under folder,
// whose path goes to path; source gets its size and a hash of its bytes. The file is
// locked until it is removed (the cache's bound leaves it alone and counts it), and a
// break removes it (console/system/preparation_breaks.h). Returns 0 or an error number:
// EFBIG with source.size past limit when standard input holds more than limit bytes.
// On failure nothing is left.
int CopyStandardInput(const std::string& folder, std::string& path, CacheSource& source, long long limit);
// Removes the copy and its folder.
void RemoveStandardInputCopy(const std::string& path);
// Whether standard input was read as the text: the keys must come from elsewhere.
bool StandardInputRead();

}  // namespace console
