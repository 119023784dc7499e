/*
 * Turns the command line into one of three outcomes: a text printed to output, a fault and a hint
 * printed to errors, or a book made by MakeBook. The outcomes are tried in that order, so a
 * request for help or the version wins over a fault on the same line, and MakeBook is reached only
 * with arguments that hold no error, as it requires. No state is kept between calls.
 */
#include "bind/bind_program.h"

#include <cerrno>
#include <cstring>

#include "bind/bind_arguments.h"
#include "bind/book_making.h"
#include "bind/stream_checking.h"

namespace bind {

namespace {

// The limits are typed out here, not taken from the constants, so a change to MaxChapterFiles
// (500) has to be made in this text by hand too.
constexpr char Usage[] =
    "Usage: folio-bind [OPTION]... -o BOOK-FOLDER FILE...\n"
    "Makes a book for folio from ordinary text files. Each FILE becomes a chapter:\n"
    "converted to code page 437 (or the national page that holds it best) with CR LF\n"
    "line ends, tabs expanded and long lines wrapped at 79 columns; its first\n"
    "non-blank line is its title in the menu. book.cfg is written to match. A FILE\n"
    "of - is standard input; gzip, bzip2, xz and zstd files are read decompressed;\n"
    "empty files and files that are not text are refused. An EPUB book gives a\n"
    "chapter for each document of its reading order, an HTML file given alone one\n"
    "for each h1 and h2 heading, a Markdown file (.md) one for each # and ## heading;\n"
    "more than 20 chapters (from up to 500 files) are joined into 20 parts.\n"
    "\n"
    "  -o, --output BOOK-FOLDER  the book's folder, made when it is missing\n"
    "  -t, --title LINE          a line of the title screen, up to five times,\n"
    "                            each at most 34 characters\n"
    "      --no-sound            the book starts with its sound cues off\n"
    "      --center              the menu's entries are centred\n"
    "      --from ENCODING       the files' encoding: utf-8 (the default), latin1\n"
    "                            or cp437\n"
    "      --force               replace a book already there: its book.cfg and\n"
    "                            chapter files, and remove its chapter files that\n"
    "                            the new book does not write\n"
    "      --no-wait             fail at once when another folio-bind is writing\n"
    "                            into the book folder, instead of waiting for it\n"
    "      --split               split plain text at its chapter headings (CHAPTER I,\n"
    "                            Chapter 12, BOOK II, PART ONE ...), each alone\n"
    "                            between blank lines\n"
    "      --split-at REGEX      split plain text at the lines REGEX (a POSIX\n"
    "                            extended regular expression, with no\n"
    "                            back-references) matches whole\n"
    "      --keep-all            keep a Project Gutenberg text's licence header\n"
    "                            and footer, which are left out otherwise\n"
    "      --max-chapters N      join the chapters into at most N parts (1 to 20)\n"
    "  -c, --menu-title TITLE    the menu title of the next chapter, in order\n"
    "      --code-page N         write the book in code page N: 437, 850 (Western\n"
    "                            European), 852 (Central European), 857 (Turkish),\n"
    "                            866 (Cyrillic) or 737 (Greek); by default the one\n"
    "                            that holds most of the text (437 on a tie)\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n"
    "\n"
    "Characters the code page lacks become their nearest plain ones, Latin letters\n"
    "or '?'; the page and how many is reported. Nothing is written when a FILE\n"
    "cannot be read or an argument is wrong, and an interrupted run leaves the book\n"
    "as it was.\n"
    "Exit status: 0 when the book was made; 1 after a fault; the error number when\n"
    "the help, the version or the count could not be written.  See folio-bind(1).\n";

// FOLIO_VERSION must be a macro that expands to a string literal, because it is joined to the
// literals beside it at compile time.
constexpr char VersionLine[] = "folio-bind (FOLIOVANTERIUM) " FOLIO_VERSION "\n";

}  // namespace

int RunBind(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors) {
  const BindArguments parsed = ParseBindArguments(arguments);
  if (parsed.help || parsed.version) {
    // Cleared so that a value left by an earlier call cannot pass for the reason this write
    // failed.
    errno = 0;
    output << (parsed.help ? Usage : VersionLine);
    // A stream does not throw on a failed write by default, so without this test a run whose
    // output goes to a full disk would exit 0 with the text lost.
    const int failed = StreamWriteError(output);
    if (failed == 0) return 0;
    errors << "folio-bind: cannot write to standard output: " << std::strerror(failed) << "\n";
    return FailedWriteStatus(failed);
  }
  // Tested before MakeBook is called, so a wrong argument leaves the book folder untouched.
  if (!parsed.error.empty()) {
    errors << "folio-bind: " << parsed.error << "\nTry 'folio-bind --help' for more information.\n";
    return 1;
  }
  // MakeBook reports BindFault and memory running out itself and returns 1 for them; memory
  // running out in the parsing above goes on to main instead.
  return MakeBook(parsed, errors);
}

}  // namespace bind
