// Reading the command line: a table of command lines and what each one asks for.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::StartAction;

// Checks how the reader turns its arguments into a start action, a book, a resume choice and a
// refusal text, and how a second step then settles where the book comes from. The first test walks
// one table, giving each row to ReadCommandLine behind the program name "folio" and comparing the
// fields it returns. The next three read a line first and then pass it to ChooseBookSource, which
// writes its decision into that same line, so the order is fixed. What is on disk or on standard
// input is handed in as flags, so no row needs a real file or pipe. The last test looks at the
// usage and version texts alone.
struct Case {
  std::vector<const char*> arguments;  // after the program's name
  const char* resumeSetting;           // FOLIO_RESUME, or nullptr when unset
  StartAction action;
  // Refused rows are compared too: with "a" and "b" given, the first folder "a" stays in the
  // result and the second is the one named in the refusal.
  const char* folder;  // nullptr: the current folder
  bool resume;
  // Compared in full for every row, so it has to be "" and not nullptr where nothing is refused:
  // EXPECT_STREQ treats those two as different.
  const char* problem;  // for Refuse
};

// Reading goes from left to right, and letters in one word count singly: "-hx" shows help because
// h is met before x, while "-xh" is refused at x. An unknown option stops the reading at once, so
// "--bogus --help" is refused. A second folder does not: "a b --version" still shows the version.
// Long names may be shortened ("--he", "--res") but not lengthened ("--checks").
const Case Cases[] = {
    {{}, nullptr, StartAction::Read, nullptr, false, ""},
    {{"book"}, nullptr, StartAction::Read, "book", false, ""},
    {{"-"}, nullptr, StartAction::Read, "-", false, ""},
    {{"-h"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"--help"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"--he"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"-V"}, nullptr, StartAction::ShowVersion, nullptr, false, ""},
    {{"--version"}, nullptr, StartAction::ShowVersion, nullptr, false, ""},
    {{"-hV"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"-Vh"}, nullptr, StartAction::ShowVersion, nullptr, false, ""},
    {{"--check"}, nullptr, StartAction::Check, nullptr, false, ""},
    {{"--check", "book"}, nullptr, StartAction::Check, "book", false, ""},
    {{"book", "--check"}, nullptr, StartAction::Check, "book", false, ""},
    {{"--resume"}, nullptr, StartAction::Read, nullptr, true, ""},
    {{"--res", "book"}, nullptr, StartAction::Read, "book", true, ""},
    {{}, "on", StartAction::Read, nullptr, true, ""},
    {{}, "off", StartAction::Read, nullptr, false, ""},
    {{}, "ON", StartAction::Read, nullptr, false, ""},
    {{"--", "--help"}, nullptr, StartAction::Read, "--help", false, ""},
    {{"--check", "--", "-x"}, nullptr, StartAction::Check, "-x", false, ""},
    // The first of help and version decides, even over what comes later.
    {{"--help", "--bogus"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"a", "b", "--version"}, nullptr, StartAction::ShowVersion, "a", false, ""},
    // Refusals.
    {{"--bogus"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '--bogus'"},
    {{"--bogus", "--help"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '--bogus'"},
    {{"-x"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '-x'"},
    {{"-hx"}, nullptr, StartAction::ShowHelp, nullptr, false, ""},
    {{"-xh"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '-x'"},
    {{"--"}, nullptr, StartAction::Read, nullptr, false, ""},
    {{"---"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '---'"},
    {{"--help=yes"}, nullptr, StartAction::Refuse, nullptr, false, "option '--help' takes no value"},
    {{"--resume=on"}, nullptr, StartAction::Refuse, nullptr, false, "option '--resume' takes no value"},
    {{"--checks"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option '--checks'"},
    {{"a", "b"}, nullptr, StartAction::Refuse, "a", false, "one book at most: 'b' is one too many"},
    {{"a", "--check", "b", "c"}, nullptr, StartAction::Refuse, "a", false,
     "one book at most: 'b' is one too many"},
    // names that would move the cursor or recolour the terminal are shown escaped
    {{"--\x1b[2J"}, nullptr, StartAction::Refuse, nullptr, false, "unknown option $'--\\033[2J'"},
    {{"a", "b\nc"}, nullptr, StartAction::Refuse, "a", false, "one book at most: $'b\\nc' is one too many"},
    {{"a", "\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m"
           "\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m\x1b[31m"},
     nullptr, StartAction::Refuse, "a", false,  // cut short, and the reason kept whole
     "one book at most: $'\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m"
     "\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m\\033[31m...' is one too many"},
};

// Builds the label that a failing row is reported under, written as it would be typed in a shell:
// no arguments with the setting "on" gives "FOLIO_RESUME=on folio". An unset variable adds
// nothing, which keeps it apart from one set to "off".
std::string Described(const Case& c) {
  std::string text = "folio";
  for (const char* argument : c.arguments) text += std::string(" ") + argument;
  if (c.resumeSetting != nullptr) text = std::string("FOLIO_RESUME=") + c.resumeSetting + " " + text;
  return text;
}

TEST(CommandLine, EachLineAsksForWhatItSays) {
  for (const Case& c : Cases) {
    // The program's name takes the first place, as in main's argv. No nullptr follows the last
    // argument, so the count passed along is all that marks the end.
    std::vector<const char*> arguments = {"folio"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const shell::CommandLine line =
        shell::ReadCommandLine(static_cast<int>(arguments.size()), arguments.data(), c.resumeSetting);
    SCOPED_TRACE(Described(c));
    EXPECT_EQ(line.action, c.action);
    // Either side may be nullptr, from which no std::string can be built, so both are turned into
    // "(none)" before the texts are compared.
    EXPECT_EQ(line.book == nullptr ? "(none)" : std::string(line.book), c.folder == nullptr ? "(none)" : c.folder);
    // After a refusal nothing is read, so the resume value is left open; the false in those rows
    // is only a filler.
    if (c.action != StartAction::Refuse) {
      EXPECT_EQ(line.resume, c.resume);
    }
    EXPECT_STREQ(line.problem, c.problem);
  }
}

// What the book argument is: decided by what it names and by what standard input holds.
TEST(CommandLine, TheBookIsAFolderAFileOrStandardInputByWhatTheArgumentNames) {
  using shell::BookSource;
  struct SourceCase {
    std::vector<const char*> arguments;
    bool namesRegularFile;  // what the argument names on disk
    bool inputIsText;       // standard input is a pipe or a file
    BookSource source;
  };
  // A named book settles the source whatever standard input holds, and "-" means standard input
  // even when inputIsText is false. Only a line without a book depends on that flag: text there is
  // read, otherwise the current folder is.
  const SourceCase cases[] = {
      {{}, false, false, BookSource::Folder},
      {{}, false, true, BookSource::StandardInput},
      {{"--check"}, false, false, BookSource::Folder},
      {{"--check"}, false, true, BookSource::StandardInput},  // checked as it would be read
      {{"--check", "-"}, false, true, BookSource::StandardInput},
      {{"-"}, false, false, BookSource::StandardInput},
      {{"--resume", "-"}, false, true, BookSource::StandardInput},
      {{"book"}, false, false, BookSource::Folder},
      {{"book"}, false, true, BookSource::Folder},  // a folder argument wins over a pipe
      {{"novel.txt"}, true, false, BookSource::File},
      {{"novel.txt"}, true, true, BookSource::File},
      {{"--check", "novel.txt"}, true, false, BookSource::File},
      {{"--", "-x.txt"}, true, false, BookSource::File},
  };
  for (const SourceCase& c : cases) {
    std::vector<const char*> arguments = {"folio"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    shell::CommandLine line = shell::ReadCommandLine(static_cast<int>(arguments.size()), arguments.data(), nullptr);
    shell::ChooseBookSource(line, c.namesRegularFile, c.inputIsText);
    std::string described = "folio";
    for (const char* argument : c.arguments) described += std::string(" ") + argument;
    SCOPED_TRACE(described + (c.namesRegularFile ? " (a file)" : "") + (c.inputIsText ? " < text" : ""));
    // A refused line would make the source below meaningless, so this tells a badly written row
    // from a wrong choice.
    EXPECT_NE(line.action, StartAction::Refuse);
    EXPECT_EQ(line.source, c.source);
  }
}

// BOOK/book.cfg names the book in BOOK, in whatever letter case the file's name is.
TEST(CommandLine, ABookConfigFileNamesTheBookInItsFolder) {
  struct ConfigCase {
    const char* argument;
    bool namesRegularFile;
    shell::BookSource source;
    const char* book;  // nullptr: the current folder
  };
  using shell::BookSource;
  // The last part of the path is dropped and the rest becomes the book. "book.cfg" has nothing
  // before it, so the book is nullptr, while "/book.cfg" keeps its slash, since an empty path
  // would not name the root. The last row shows that the name alone is not enough: without a
  // regular file behind it the path stays whole.
  const ConfigCase cases[] = {
      {"books/harbour/book.cfg", true, BookSource::Folder, "books/harbour"},
      {"../BOOK.CFG", true, BookSource::Folder, ".."},
      {"book.cfg", true, BookSource::Folder, nullptr},
      {"/book.cfg", true, BookSource::Folder, "/"},
      {"notes/book.cfg.txt", true, BookSource::File, "notes/book.cfg.txt"},
      {"shelf/book.cfg", false, BookSource::Folder, "shelf/book.cfg"},  // a folder of that name
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.argument);
    const char* arguments[] = {"folio", "--check", c.argument};
    shell::CommandLine line = shell::ReadCommandLine(3, arguments, nullptr);
    // Standard input holds text in every row. For plain "book.cfg" the book ends as nullptr, yet
    // the source must stay Folder and not fall to standard input, as it would for a line that
    // named no book at all.
    shell::ChooseBookSource(line, c.namesRegularFile, true);
    EXPECT_EQ(line.action, StartAction::Check);
    EXPECT_EQ(line.source, c.source);
    if (c.book == nullptr) EXPECT_EQ(line.book, nullptr);
    else EXPECT_STREQ(line.book, c.book);
  }
}

// A pipe or a socket named as FILE is a text read as standard input is.
TEST(CommandLine, APipeNamedAsTheFileIsStandardInput) {
  const char* arguments[] = {"folio", "notes.fifo"};
  shell::CommandLine line = shell::ReadCommandLine(2, arguments, nullptr);
  // The last flag is the only difference between the two halves of this test: with it the name is
  // kept in stream for opening later, without it the same argument is a folder and stream stays
  // nullptr.
  shell::ChooseBookSource(line, false, false, true);
  EXPECT_EQ(line.source, shell::BookSource::StandardInput);
  EXPECT_STREQ(line.stream, "notes.fifo");
  // Read afresh, because the first line already carries the choice made for the pipe.
  shell::CommandLine folder = shell::ReadCommandLine(2, arguments, nullptr);
  shell::ChooseBookSource(folder, false, false, false);
  EXPECT_EQ(folder.source, shell::BookSource::Folder);
  EXPECT_EQ(folder.stream, nullptr);
}

TEST(CommandLine, TheUsageNamesEveryOptionAndFitsAnEightyColumnTerminal) {
  const std::string usage(shell::UsageText());
  for (const char* option : {"-h, --help", "-V, --version", "--check", "--resume", "FOLIO_RESUME=on", "FOLIO_CODE_PAGE=", "[BOOK-FOLDER | FILE]",
                             "~/.cache/folio/"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Here end is the index of the newline, so end - start is the length without it: in "ab\ncd\n"
  // the lines run from 0 to 2 and from 3 to 5, two characters each. The search from 6 then finds
  // nothing and ends the loop.
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
  // Only the beginning is fixed, so what follows it can change without touching this test.
  EXPECT_TRUE(shell::VersionText().starts_with("folio (FOLIOVANTERIUM) "));
}

}  // namespace
