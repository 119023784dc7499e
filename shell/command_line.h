#pragma once
// The reader's command line, folio [OPTION]... [BOOK-FOLDER | FILE], read the way terminal
// programs on Linux read theirs: short options may be run together (-hV), a long one may
// be cut to any start that names it alone (--res), "--" ends the options, and options may
// come after the folder. Only reading: the caller does what it says.
#include <string_view>

namespace shell {

enum class StartAction {
  Read,         // show the book
  Check,        // --check: report what the reader will make of the book
  ShowHelp,     // -h, --help
  ShowVersion,  // -V, --version
  Refuse,       // an unknown option or a second folder: problem says which
};

// Where the book is: a book folder, or a text file made into a book first.
enum class BookSource {
  Folder,         // BOOK-FOLDER, or the current folder when none is given
  File,           // FILE, a regular file
  StandardInput,  // "-", or no argument with a text on standard input
};

constexpr int ProblemCapacity = 256;
constexpr int FolderCapacity = 4096;

struct CommandLine {
  StartAction action = StartAction::Read;
  bool resume = false;         // --resume, or FOLIO_RESUME=on
  const char* book = nullptr;  // BOOK-FOLDER or FILE as given; none for the current folder
  BookSource source = BookSource::Folder;  // set by ChooseBookSource
  char problem[ProblemCapacity] = {};  // for Refuse: one line, without its line end
  char folder[FolderCapacity] = {};    // the folder of a BOOK/book.cfg given; book points here
  const char* stream = nullptr;        // a FILE that is a pipe or a socket, read as standard input
};

// arguments[0] is the program's name. resumeSetting is FOLIO_RESUME's value, or nullptr.
// The first of --help and --version decides; otherwise the first unknown option is
// refused; two folders are refused only after every option has been read.
CommandLine ReadCommandLine(int count, const char* const* arguments, const char* resumeSetting);

// Decides what the book argument is by what it names: "-" is standard input, a book.cfg
// file the book in its folder, another regular file (namesRegularFile) a FILE, a pipe or a
// socket (namesStream) a text read as standard input is, anything else a book folder as
// ever. With no argument, a text on standard input (inputIsText: a
// pipe or a file, not a terminal) is the book, to read or to check. The line is not to be
// copied afterwards: its book may point into its own folder.
void ChooseBookSource(CommandLine& line, bool namesRegularFile, bool inputIsText, bool namesStream = false);

// The texts of --help and --version, each ending with a line end.
std::string_view UsageText();
std::string_view VersionText();
// The line that follows a refusal on standard error.
constexpr std::string_view TryHelpLine = "Try 'folio --help' for more information.\n";

}  // namespace shell
