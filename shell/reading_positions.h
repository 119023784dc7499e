#pragma once
// Resuming: for each chapter of each book, the page shown when the chapter was left, kept
// in a small state file between runs. A book is known by the real path of its folder, a
// chapter by its file name in book.cfg (a book made from a file by that file's path). Only when resumeReading is set is anything read
// or written; a state file that cannot be read or written never stops the reader, and
// one line on standard error at its exit says why.
#include "shell/book_catalogue.h"

namespace shell {

// The number of chapters remembered; the one used longest ago makes room for a new one.
constexpr int RememberedChapters = 200;

// Set from the command line (--resume, or FOLIO_RESUME=on) before RunReader.
extern bool resumeReading;

// A book made from a file is known by the file's real path instead of its folder's;
// an empty path, or none, goes back to the current folder's.
void KnowBookAs(const char* path);
// Reads the state file, when resumeReading is set, for the book of the current folder.
void StartResuming();
// Sets the page the chapter about to be viewed opens at, the one it was left on.
void BeginChapterVisit(const FileName& chapter);
// Remembers the page the chapter was left on and writes the state file.
void EndChapterVisit();
// The remembered page of a chapter of this book: the file line on its bottom row, or 0.
long long RememberedLine(const FileName& chapter);

}  // namespace shell
