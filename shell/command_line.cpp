/*
 * Turns the program's arguments into a CommandLine and settles where the book comes from.
 * ReadCommandLine walks the arguments once and returns early for help, version or a refusal.
 * ChooseBookSource then works on that result, with facts about the book argument that the caller
 * has found out. Neither opens a file or prints; a refusal is left as text in problem.
 */
#include "shell/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/system/shown_names.h"

namespace shell {

namespace {

// The values are the indexes into LongOptions, so that the result of FindLongOption can be used
// directly in a switch.
enum LongOption { Help, Version, Check, Resume };
constexpr std::string_view LongOptions[] = {"help", "version", "check", "resume"};  // in that order

constexpr std::string_view Usage =
    "Usage: folio [OPTION]... [BOOK-FOLDER | FILE]\n"
    "Shows the book in BOOK-FOLDER (the current folder when none is given) on the\n"
    "whole terminal: its title screen, the menu of its chapters, each chapter page\n"
    "by page. A text FILE (- or a pipe for standard input) is first made into a\n"
    "book as folio-bind makes it, kept in ~/.cache/folio/ for the next time.\n"
    "\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "      --check     check the book without opening the screen: show what the\n"
    "                  reader will make of it and every problem found in it\n"
    "      --resume    open each chapter at the page where it was left\n"
    "\n"
    "Settings: FOLIO_RESUME=on (as --resume); FOLIO_SOUND=auto, pulse, off or\n"
    "wav:PATH (the sound cues); FOLIO_PRINTER=cups:QUEUE or a device or file (P);\n"
    "FOLIO_CODE_PAGE=850, 852, 857, 866 or 737 (books that name no code page);\n"
    "FOLIO_COLOURS=terminal (the theme's colours) or palette (the terminal's\n"
    "palette set to the VGA's colours while the reader runs).\n"
    "A book is a folder with book.cfg and one file per chapter, in code page 437\n"
    "(or the national page book.cfg names) with CR LF line ends; folio-bind makes\n"
    "one from ordinary text files.\n"
    "\n"
    "Exit status: 0 when all went well; 1 when --check found a problem or a FILE\n"
    "cannot be made into a book; 2 for a command line that cannot be followed;\n"
    "255 after a break signal; otherwise the error number: of a book folder that\n"
    "cannot be entered (2 when it does not exist), of a failed read or write, or\n"
    "25 when standard input and output are no terminal the reader can use.\n"
    "See folio(1).\n";

constexpr std::string_view VersionLine = "folio (FOLIOVANTERIUM) " FOLIO_VERSION "\n";

// The argument named in the problem is quoted, and cut short where it is long, so that
// the reason around it is kept whole.
CommandLine Refused(CommandLine line, const char* format, const char* what) {
  line.action = StartAction::Refuse;
  // Half of the problem's 256 characters at most go to the quoted argument, which leaves the rest
  // for the words of the format.
  char quoted[ProblemCapacity / 2];
  console::WriteQuotedName(what, quoted, sizeof quoted);
  std::snprintf(line.problem, sizeof line.problem, format, quoted);
  return line;
}

// The long options that begin with name; which one when exactly one does, else -1.
int FindLongOption(std::string_view name) {
  // Holds -1 while nothing matches, the index after one match and -2 after a second, which further
  // matches leave as it is. "ver" gives 1, the index of version. An exact name returns at once, so
  // an option that is also the start of another can still be named.
  int found = -1;
  for (int k = 0; k < static_cast<int>(std::size(LongOptions)); ++k) {
    if (LongOptions[k] == name) return k;
    if (!name.empty() && LongOptions[k].starts_with(name)) found = found == -1 ? k : -2;
  }
  return found < 0 ? -1 : found;
}

}  // namespace

CommandLine ReadCommandLine(int count, const char* const* arguments, const char* resumeSetting) {
  CommandLine line;
  line.resume = resumeSetting != nullptr && std::strcmp(resumeSetting, "on") == 0;
  // The first book too many is remembered, not refused at once, so that a --help after it still
  // counts.
  const char* secondFolder = nullptr;
  bool optionsEnded = false;
  for (int k = 1; k < count; ++k) {
    const char* argument = arguments[k];
    // A lone "-" is a book argument, not an option. argument[1] is looked at only after a '-' was
    // found, so an empty argument is not read past its end.
    if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
      if (line.book == nullptr) {
        line.book = argument;
      } else if (secondFolder == nullptr) {
        secondFolder = argument;
      }
      continue;
    }
    // Must come before the test for long options, which would take "--" for an option with an
    // empty name and refuse it.
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    if (argument[1] == '-') {
      std::string_view name(argument + 2);
      // No option takes a value. With "--che=1" the part before the sign is completed, and the
      // refusal names --check; where that part names no option, the whole argument is quoted.
      if (name.find('=') != std::string_view::npos) {
        int option = FindLongOption(name.substr(0, name.find('=')));
        if (option >= 0) {
          const std::string optionName = "--" + std::string(LongOptions[option]);
          return Refused(line, "option %s takes no value", optionName.c_str());
        }
        return Refused(line, "unknown option %s", argument);
      }
      switch (FindLongOption(name)) {
        // Help and version return here, so nothing after them is examined. Check and resume only
        // leave their mark, and a later unknown option is still refused.
        case Help: line.action = StartAction::ShowHelp; return line;
        case Version: line.action = StartAction::ShowVersion; return line;
        case Check: line.action = StartAction::Check; break;
        case Resume: line.resume = true; break;
        default: return Refused(line, "unknown option %s", argument);
      }
      continue;
    }
    // The first letter decides: "-hV" shows the help, and "-xh" is refused because of x.
    for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
      if (*letter == 'h' || *letter == 'V') {
        line.action = *letter == 'h' ? StartAction::ShowHelp : StartAction::ShowVersion;
        return line;
      }
      const char unknown[3] = {'-', *letter, '\0'};
      return Refused(line, "unknown option %s", unknown);
    }
  }
  if (secondFolder != nullptr) return Refused(line, "one book at most: %s is one too many", secondFolder);
  return line;
}

namespace {

// Whether the path's last part is the book's configuration file (in any letter case, as
// the reader finds it).
bool NamesBookConfig(std::string_view path) {
  constexpr std::string_view config = "book.cfg";
  const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (name.size() != config.size()) return false;
  // tolower needs the value of an unsigned char; a negative char would be undefined.
  for (size_t k = 0; k < name.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(name[k])) != config[k]) return false;
  return true;
}

}  // namespace

void ChooseBookSource(CommandLine& line, bool namesRegularFile, bool inputIsText, bool namesStream) {
  // The order of the tests matters: a missing argument must be ruled out before strcmp reads it,
  // and "-" means standard input even where a file has that name.
  if (line.book == nullptr) {
    line.source = inputIsText ? BookSource::StandardInput : BookSource::Folder;
  } else if (std::strcmp(line.book, "-") == 0) {
    line.source = BookSource::StandardInput;
  } else if (namesRegularFile && NamesBookConfig(line.book)) {
    // BOOK/book.cfg names the book in BOOK.
    const std::string_view path = line.book;
    const size_t slash = path.rfind('/');
    line.source = BookSource::Folder;
    // A bare "book.cfg" lies in the current folder, which a null book stands for.
    if (slash == std::string_view::npos) {
      line.book = nullptr;
    } else if (slash < sizeof line.folder) {
      // "BOOK/book.cfg" gives "BOOK", and "/book.cfg" keeps its slash to name the root. copy
      // writes no closing NUL; the zeros folder starts with provide it, and the test above leaves
      // room for one.
      path.copy(line.folder, slash == 0 ? 1 : slash);
      line.book = line.folder;
    }
  } else if (namesStream) {
    line.source = BookSource::StandardInput;
    // book keeps the name too, but the text is read through stream.
    line.stream = line.book;
  } else {
    line.source = namesRegularFile ? BookSource::File : BookSource::Folder;
  }
}

std::string_view UsageText() { return Usage; }
std::string_view VersionText() { return VersionLine; }

}  // namespace shell
