#pragma once
// folio FILE and cmd | folio: the book of a text file, made by folio-bind's book maker
// into the cache of books (console/files/book_cache.h), or found there when the file is
// unchanged, and then read as any book folder. All of it happens before the terminal is
// touched, so it may allocate.
#include <string>

#include "console/files/cache_bound.h"

namespace shell {

struct CommandLine;

struct FileBook {
  std::string folder;        // the book folder in the cache
  std::string positionsKey;  // the source's real path; empty for standard input
  std::string report;        // what the book maker said about the text
  bool made = false;         // made now, not found in the cache
};

// Finds or makes, in the cache folder root, the book of the text file at name (nullptr
// or "-": standard input, refused when it holds more than inputLimit bytes) and keeps
// its entry locked for reading until the program ends. Returns 0, or 1 with
// "NAME: reason" in problem.
int FindOrMakeFileBook(const char* name, const std::string& root, FileBook& book, std::string& problem,
                       long long inputLimit = console::CacheBound{}.bytes);

// For the command line's FILE or standard input: finds or makes the book, enters its
// folder, keeps the reading positions under the file's path and bounds the cache; for
// --check, says first what the book was made from. When the book cannot be made, one
// line on standard error and exit status 1; a break meanwhile ends the book maker and
// the program, with status 255, and leaves no copy of standard input.
void EnterFileBook(const CommandLine& line, console::CacheBound bound = {});

}  // namespace shell
