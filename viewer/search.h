#pragma once
// Searching the open chapter for a typed phrase: the whole chapter is scanned from its
// first line, each hit is shown on a screen of its own, and Enter goes on to the next.
#include <cstdint>

#include "console/screen/short_text.h"

namespace viewer {

extern console::ShortText<70> searchText;  // the phrase, upper-cased as typed
extern bool matchFound;                    // result of MatchAt
extern bool phraseFoldsBeyondAscii;        // searchText holds letters the code page folds beyond ASCII
extern int16_t searchCol;                  // column of lines[current] tested for a hit
extern int16_t hitFirst;                   // first line shown above a hit
extern int16_t hitBelow;                   // lines shown below a hit

// Asks for the phrase and scans the chapter. Returns with lastKey NoKey, no key
// waiting, the status line on row 25 and the page window in the text colours;
// current is the bottom line of the last hit's screen, or lastLine + 1.
void SearchCommand();
// The scan and the display of each hit; moves current and the line window.
void SearchBuffer();
// Sets matchFound: searchText stands in lines[current] from column searchCol, whose
// character is already known to match the phrase's first.
void MatchAt();

}  // namespace viewer
