// The command line of folio-bind: a table of command lines and what each one asks for,
// or the fault it is refused for.
#include "bind/bind_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bind::Encoding;
using Strings = std::vector<std::string>;

// Counts from 1, so Files(3) gives f1.txt, f2.txt and f3.txt. The tables use it for long lines:
// twenty files are taken, and 501 are refused as one more than a book may have.
Strings Files(int count) {
  Strings files;
  for (int k = 1; k <= count; ++k) files.push_back("f" + std::to_string(k) + ".txt");
  return files;
}

// Takes first by value, so the options written in a table row can be extended in place and
// returned, with the file names after them.
Strings Join(Strings first, const Strings& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The defaults are what the parser must give when an option is absent, so a row names only what
// differs. Two rows fill the fields by position, from titleLines to files: a field added or moved
// before files would shift their values. Designated initialisers must also follow the order of
// declaration, so a new field is best put at the end.
struct Outcome {
  Strings titleLines = {};
  bool noSound = false;
  bool centre = false;
  bool force = false;
  bool noWait = false;
  // Rows that expect UTF-8 leave this out. For the row with "--from UTF8" the encoding equals the
  // default anyway, so it is the empty error that shows the name was accepted.
  Encoding from = Encoding::Utf8;
  std::string bookFolder = {};
  Strings files = {};
  bool split = false;
  std::string splitAt = {};
  bool keepAll = false;
  // Twenty is both the value without --max-chapters and the highest one taken: the table of faults
  // refuses 0 and 21.
  int maxChapters = 20;
  Strings chapterTitles = {};
};

struct ArgumentsCase {
  const char* name;
  Strings arguments;
  Outcome expected;
};

// Each row must parse without an error, and every field is compared, so an option that disturbs
// another one's field shows up as well.
TEST(BindArguments, ReadsWhatTheCommandLineAsksFor) {
  // A short option that needs a value takes the rest of its argument, so "-tot" is the title "ot"
  // and "-ot" the folder "t". A value given separately is taken as it stands, even "--center" or
  // an empty title. Long names may be cut short while only one option fits: "--fo" and "--fr" are
  // long enough, and "--c" is too. Titles add up in the order given, and options may stand between
  // files until "--", after which everything is a file, a second "--" included.
  const ArgumentsCase cases[] = {
      {"the least", {"-o", "book", "a.txt"}, {.bookFolder = "book", .files = {"a.txt"}}},
      {"every option",
       {"-t", "One", "--no-sound", "--center", "--from", "latin1", "--force", "--no-wait", "-o", "out", "a", "b"},
       {{"One"}, true, true, true, true, Encoding::Latin1, "out", {"a", "b"}}},
      {"values attached",
       {"-tOne", "--title=Two", "--from=CP437", "--output=out", "a"},
       {.titleLines = {"One", "Two"}, .from = Encoding::CodePage437, .bookFolder = "out", .files = {"a"}}},
      {"options among the files, in order",
       {"a", "-t", "One", "b", "-o", "out", "c", "-t", "Two"},
       {.titleLines = {"One", "Two"}, .bookFolder = "out", .files = {"a", "b", "c"}}},
      {"a title that looks like an option, and an empty one",
       {"-t", "--center", "-t", "", "-o", "out", "a"},
       {.titleLines = {"--center", ""}, .bookFolder = "out", .files = {"a"}}},
      {"files after -- that look like options",
       {"-o", "out", "--", "-t", "--force", "-"},
       {.bookFolder = "out", .files = {"-t", "--force", "-"}}},
      {"a lone - is a file", {"-o", "out", "-"}, {.bookFolder = "out", .files = {"-"}}},
      {"five titles", {"-t1", "-t2", "-t3", "-t4", "-t5", "-o", "o", "a"},
       {.titleLines = {"1", "2", "3", "4", "5"}, .bookFolder = "o", .files = {"a"}}},
      {"twenty files", Join({"-o", "o"}, Files(20)), {.bookFolder = "o", .files = Files(20)}},
      {"utf8 named another way", {"--from", "UTF8", "-o", "o", "a"}, {.bookFolder = "o", .files = {"a"}}},
      {"iso-8859-1", {"--from", "ISO-8859-1", "-o", "o", "a"},
       {.from = Encoding::Latin1, .bookFolder = "o", .files = {"a"}}},
      {"long options cut short", {"--cent", "--no-s", "--fo", "--fr", "latin1", "--ti=One", "--out", "o", "a"},
       {{"One"}, true, true, true, false, Encoding::Latin1, "o", {"a"}}},
      {"the shortest starts", {"--c", "--no-s", "--t", "T", "--o=o", "a"},
       {.titleLines = {"T"}, .noSound = true, .centre = true, .bookFolder = "o", .files = {"a"}}},
      {"short options run together, the last taking the rest", {"-tot", "-ot", "a"},
       {.titleLines = {"ot"}, .bookFolder = "t", .files = {"a"}}},
      {"a short option's value after a run", {"-t", "T", "-o", "o", "a"},
       {.titleLines = {"T"}, .bookFolder = "o", .files = {"a"}}},
      {"a long value that holds '='", {"--title=a=b", "-o", "o", "a"},
       {.titleLines = {"a=b"}, .bookFolder = "o", .files = {"a"}}},
      {"a second -- is a file", {"-o", "o", "--", "--", "a"}, {.bookFolder = "o", .files = {"--", "a"}}},
      {"the options of books in one file",
       {"--split", "--split-at", "^== .* ==$", "--keep-all", "--max-chapters", "7", "-c", "One", "--menu-title=Two",
        "-cThree", "-o", "o", "a"},
       {.bookFolder = "o", .files = {"a"}, .split = true, .splitAt = "^== .* ==$", .keepAll = true, .maxChapters = 7,
        .chapterTitles = {"One", "Two", "Three"}}},
  };
  for (const ArgumentsCase& test : cases) {
    SCOPED_TRACE(test.name);
    const bind::BindArguments parsed = bind::ParseBindArguments(test.arguments);
    // Compared first, since a refused line explains the differences in the fields after it. EXPECT
    // rather than ASSERT lets the remaining fields and rows be checked too.
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.titleLines, test.expected.titleLines);
    EXPECT_EQ(parsed.noSound, test.expected.noSound);
    EXPECT_EQ(parsed.centre, test.expected.centre);
    EXPECT_EQ(parsed.force, test.expected.force);
    EXPECT_EQ(parsed.noWait, test.expected.noWait);
    EXPECT_EQ(parsed.from, test.expected.from);
    EXPECT_EQ(parsed.bookFolder, test.expected.bookFolder);
    EXPECT_EQ(parsed.files, test.expected.files);
    EXPECT_EQ(parsed.split, test.expected.split);
    EXPECT_EQ(parsed.splitAt, test.expected.splitAt);
    EXPECT_EQ(parsed.keepAll, test.expected.keepAll);
    EXPECT_EQ(parsed.maxChapters, test.expected.maxChapters);
    EXPECT_EQ(parsed.chapterTitles, test.expected.chapterTitles);
    EXPECT_FALSE(parsed.help);
    EXPECT_FALSE(parsed.version);
  }
}

// The error is compared as the whole text, so a change of wording in the parser has to be made
// here as well.
struct FaultCase {
  const char* name;
  Strings arguments;
  std::string error;
};

// The rows also fix which fault is named when a line has several: an empty line lacks both folder
// and files, and the folder is reported.
TEST(BindArguments, RefusesWhatCannotMakeABook) {
  // Messages give a recognised option its full name, so "--cent=1" is reported as '--center',
  // while an unknown one is quoted as typed, with its "=1". In a run only the letter at fault is
  // named: "-Vz" gives '-z'. Control bytes come out escaped inside $'...', which keeps the message
  // on one line and stops it from acting on the terminal. Titles may be repeated up to five times,
  // but a second -o is refused.
  const FaultCase cases[] = {
      {"no book folder", {"a.txt"}, "no book folder given (-o BOOK-FOLDER)"},
      {"no files", {"-o", "out"}, "no text files given; each FILE becomes a chapter"},
      {"nothing at all", {}, "no book folder given (-o BOOK-FOLDER)"},
      {"501 files", Join({"-o", "o"}, Files(501)), "501 text files given; a book is made of at most 500"},
      {"six titles", {"-t1", "-t2", "-t3", "-t4", "-t5", "-t6", "-o", "o", "a"},
       "more than five title lines given (-t); the title box holds five"},
      {"an unknown option", {"--centre", "-o", "o", "a"}, "unknown option '--centre'"},
      {"an unknown short option", {"-x", "-o", "o", "a"}, "unknown option '-x'"},
      {"a title missing its value", {"-o", "o", "a", "-t"}, "option '-t' needs a value"},
      {"a folder missing its value", {"a", "--output"}, "option '--output' needs a value"},
      {"an encoding missing its value", {"-o", "o", "a", "--from"}, "option '--from' needs a value"},
      {"an unknown encoding", {"--from", "ebcdic", "-o", "o", "a"},
       "unknown encoding 'ebcdic' for --from (use utf-8, latin1 or cp437)"},
      {"two book folders", {"-o", "one", "-o", "two", "a"}, "the book folder is given twice (-o)"},
      {"an empty book folder", {"-o", "", "a"}, "the book folder (-o) is empty"},
      {"an option with a value it takes none", {"--force=yes", "-o", "o", "a"}, "option '--force' takes no value"},
      {"a cut-short option with a value it takes none", {"--cent=1", "-o", "o", "a"},
       "option '--center' takes no value"},
      {"a start of two options", {"--f", "-o", "o", "a"}, "option '--f' is ambiguous (--from, --force)"},
      {"a start of two options that both say no", {"--no", "-o", "o", "a"},
       "option '--no' is ambiguous (--no-sound, --no-wait)"},
      {"a longer name than any", {"--forced", "-o", "o", "a"}, "unknown option '--forced'"},
      {"an unknown long option with a value", {"--bogus=1", "-o", "o", "a"}, "unknown option '--bogus=1'"},
      {"no name before '='", {"--=1", "-o", "o", "a"}, "unknown option '--=1'"},
      {"an unknown letter in a run", {"-o", "o", "-Vz", "a"}, "unknown option '-z'"},
      {"an unknown letter after known ones", {"-fo", "o", "a"}, "unknown option '-f'"},
      {"an unknown option that would clear the screen", {"--\x1b[2J", "-o", "o", "a"},
       "unknown option $'--\\033[2J'"},
      {"an encoding with a line end", {"--from", "utf\n8", "-o", "o", "a"},
       "unknown encoding $'utf\\n8' for --from (use utf-8, latin1 or cp437)"},
      {"a cut-short option missing its value", {"-o", "o", "a", "--ti"}, "option '--title' needs a value"},
      {"no chapters at most", {"--max-chapters", "0", "-o", "o", "a"}, "'0' for --max-chapters is no number from 1 to 20"},
      {"more chapters than a book holds", {"--max-chapters=21", "-o", "o", "a"},
       "'21' for --max-chapters is no number from 1 to 20"},
      {"chapters that are no number", {"--max-chapters", "ten", "-o", "o", "a"},
       "'ten' for --max-chapters is no number from 1 to 20"},
      {"an expression that does not compile", {"--split-at", "a(b", "-o", "o", "a"},
       "--split-at 'a(b': not a valid regular expression (a ( without its ))"},
      {"an expression with a back-reference", {"--split-at", "(a)\\1", "-o", "o", "a"},
       "--split-at '(a)\\1': back-references (\\1) are not supported: matching them can take time beyond any bound"},
      {"a repetition of nothing", {"--split-at", "*a", "-o", "o", "a"},
       "--split-at '*a': not a valid regular expression (nothing before the repetition *)"},
      {"an empty expression", {"--split-at=", "-o", "o", "a"}, "the expression of --split-at is empty"},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    const bind::BindArguments parsed = bind::ParseBindArguments(test.arguments);
    EXPECT_EQ(parsed.error, test.error);
    // Only help is checked here: the row "-Vz" asks for the version before its unknown letter, and
    // this test leaves that flag open.
    EXPECT_FALSE(parsed.help);
  }
}

// The first of the two requests decides: "-hV" asks for help alone and "-Vh" for the version
// alone. What follows it does not matter, be it an unknown option or a -t without its value.
TEST(BindArguments, HelpAndVersionAreAskedForWhateverElseTheLineHolds) {
  // Neither flag may be set when the letters are not options: "--help" after "--" is a file, and
  // "-oVh" names the folder "Vh". The values are filled by position, help before version.
  const struct {
    Strings arguments;
    bool help, version;
  } cases[] = {
      {{"-h"}, true, false},
      {{"--help", "--bogus"}, true, false},
      {{"-o", "o", "a", "-h"}, true, false},
      {{"-V"}, false, true},
      {{"--version", "-t"}, false, true},
      {{"--", "--help"}, false, false},
      {{"-hV"}, true, false},
      {{"-Vh"}, false, true},
      {{"--version", "--help"}, false, true},
      {{"--he", "-o", "o", "a"}, true, false},
      {{"--vers"}, false, true},
      {{"-tTitle", "-oVh"}, false, false},
  };
  for (const auto& test : cases) {
    // Names the row by its first two arguments, as these rows have no name of their own. front()
    // needs at least one argument, so an empty line cannot be added to this table.
    SCOPED_TRACE(test.arguments.front() + (test.arguments.size() > 1 ? " " + test.arguments[1] : ""));
    const bind::BindArguments parsed = bind::ParseBindArguments(test.arguments);
    EXPECT_EQ(parsed.help, test.help);
    EXPECT_EQ(parsed.version, test.version);
  }
}

}  // namespace
