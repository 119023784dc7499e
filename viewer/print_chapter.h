#pragma once
// The print command: a box asks the reader to confirm, then the chapter goes to the
// printer as plain text, each line as the page holds it (up to 80 characters) and ended
// by CR LF.
namespace viewer {

// Asks in a box; on Y (or y) prints the chapter from its first line. A printer that
// fails is reported in a box that waits for a key. Returns with the page window
// (rows 1..24) cleared in textFore on textBack and lastKey holding the upper-cased
// answer; the line window and chapterFile's place for it are as they were.
void PrintChapter();

}  // namespace viewer
