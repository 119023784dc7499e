#pragma once
// The command line of folio-bind, read into the choices it names, the way folio reads
// its own: short options may run together (-hV), and one that takes a value has it
// attached (-tTITLE) or as the next argument; a long option may be cut to any start that
// names it alone (--cent), its value after "=" or as the next argument. Options and files
// may come in any order; "--" ends the options.
#include <string>
#include <vector>

#include "bind/conversion/character_decoding.h"
#include "bind/writing/book_config_text.h"

namespace bind {

constexpr int MaxChapterFiles = 500;  // more files than a book holds chapters are joined into parts

struct BindArguments {
  std::vector<std::string> titleLines;  // -t, as given (UTF-8)
  bool noSound = false;
  bool centre = false;
  bool force = false;
  bool noWait = false;                  // fail at once when another run writes the folder
  Encoding from = Encoding::Utf8;
  std::string bookFolder;               // -o
  std::vector<std::string> files;       // the inputs, in order
  bool split = false;                   // plain text split at its usual headings
  std::string splitAt;                  // plain text split at the lines this matches
  bool keepAll = false;                 // a Project Gutenberg licence kept
  int maxChapters = MaxChapters;        // more are joined into this many parts
  std::vector<std::string> chapterTitles;  // -c, in chapter order (UTF-8)
  int codePage = 0;                     // --code-page; 0: the one that holds most of the text
  bool help = false;
  bool version = false;
  std::string error;                    // the first fault found; empty when none
};

// Reads the arguments after the program's name. Asking for help or the version is
// never an error, whatever else the line holds; the first of the two asked for is set.
BindArguments ParseBindArguments(const std::vector<std::string>& arguments);

}  // namespace bind
