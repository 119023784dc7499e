// The folio executable's command line, run for real: a table of command lines and what
// each one gives, its exit status and its text on standard output and standard error,
// with a terminal of its own that must be left exactly as it was found.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/program_paths.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;

// Every case runs the real executable.
class ProgramPaths : public ::testing::Environment {
  void SetUp() override { ASSERT_EQ(testing_support::MissingProgramPaths(), ""); }
};
const auto* const programPaths = ::testing::AddGlobalTestEnvironment(new ProgramPaths);

struct Outcome {
  int status = -1;
  std::string output;  // what the terminal received, line ends as "\n"
  std::string errors;
  bool modesKept = false;  // the terminal's modes afterwards are those it had before
};

// Reads what is there; returns false once the other end is closed.
bool ReadInto(int descriptor, std::string& text) {
  char bytes[4096];
  ssize_t got;
  while ((got = read(descriptor, bytes, sizeof bytes)) > 0) text.append(bytes, static_cast<size_t>(got));
  return got != 0;
}

// Runs the executable in the current folder with the arguments, standard input and
// output on a pseudo-terminal and standard error on a pipe; settings are NAME=VALUE.
Outcome RunFolio(const std::vector<std::string>& arguments, const std::vector<std::string>& settings = {}) {
  Outcome outcome;
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return outcome;
  int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  int errors[2];
  if (side < 0 || pipe(errors) != 0) return outcome;
  termios before{};
  tcgetattr(side, &before);

  std::vector<std::string> words = {testing_support::FolioBinary()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  pid_t child = fork();
  if (child == 0) {
    dup2(side, STDIN_FILENO);
    dup2(side, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    unsetenv("FOLIO_RESUME");
    setenv("FOLIO_SOUND", "off", 1);
    for (const std::string& setting : settings) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(errors[1]);
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  fcntl(errors[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  bool errorsOpen = true;
  const long long deadline = static_cast<long long>(time(nullptr)) + 10;
  while (time(nullptr) < deadline) {
    pollfd both[2] = {{terminal, POLLIN, 0}, {errorsOpen ? errors[0] : -1, POLLIN, 0}};
    poll(both, 2, 20);
    ReadInto(terminal, outcome.output);
    if (errorsOpen) errorsOpen = ReadInto(errors[0], outcome.errors);
    if (waitpid(child, &status, WNOHANG) == child) {
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
  }
  if (outcome.status < 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ReadInto(terminal, outcome.output);
  ReadInto(errors[0], outcome.errors);
  termios after{};
  tcgetattr(side, &after);
  outcome.modesKept = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                      before.c_lflag == after.c_lflag && std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  for (size_t at; (at = outcome.output.find("\r\n")) != std::string::npos;) outcome.output.erase(at, 1);
  close(terminal);
  close(side);
  close(errors[0]);
  return outcome;
}

constexpr char TryHelp[] = "Try 'folio --help' for more information.\n";

struct Case {
  std::vector<std::string> arguments;
  int status;
  std::string outputStart;  // what standard output begins with
  std::string errors;       // standard error, whole
};

class CommandLineRun : public ::testing::Test {
 protected:
  BookFolder folder;
  void SetUp() override {
    BookLayout layout;
    layout.chapters = {"One"};
    layout.fileNames = {"one.txt"};
    folder.Write("book.cfg", ConfigText(layout));
    folder.Write("one.txt", "The only line.\r\n");
    folder.Write("a-file", "");
  }
};

TEST_F(CommandLineRun, EachLineEndsAsItShouldWithoutTouchingTheTerminal) {
  const std::string here = folder.path();
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: folio [OPTION]... [BOOK-FOLDER]\n", ""},
      {{"-h", "no-such-folder"}, 0, "Usage: folio [OPTION]... [BOOK-FOLDER]\n", ""},
      {{"-V"}, 0, "folio (FOLIOVANTERIUM) ", ""},
      {{"--version"}, 0, "folio (FOLIOVANTERIUM) ", ""},
      {{"--check"}, 0, "Book in " + here + "\n", ""},
      {{"--check", "."}, 0, "Book in " + here + "\n", ""},
      {{"--bogus"}, 2, "", std::string("folio: unknown option '--bogus'\n") + TryHelp},
      {{"-x", "--help"}, 2, "", std::string("folio: unknown option '-x'\n") + TryHelp},
      {{".", "other"}, 2, "", std::string("folio: one book folder at most: 'other' is one too many\n") + TryHelp},
      {{"no-such-folder"}, 2, "", "folio: cannot open the book folder 'no-such-folder': No such file or directory\n"},
      {{"--check", "no-such-folder"}, 2, "",
       "folio: cannot open the book folder 'no-such-folder': No such file or directory\n"},
      {{"a-file"}, 20, "", "folio: cannot open the book folder 'a-file': Not a directory\n"},
      {{""}, 2, "", "folio: cannot open the book folder '': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string described = "folio";
    for (const std::string& argument : c.arguments) described += " '" + argument + "'";
    SCOPED_TRACE(described);
    const Outcome outcome = RunFolio(c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.output.starts_with(c.outputStart)) << outcome.output;
    if (c.outputStart.empty()) {
      EXPECT_EQ(outcome.output, "");
    }
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(outcome.output.find('\x1b'), std::string::npos) << "no escape sequence reaches the terminal";
    EXPECT_TRUE(outcome.modesKept);
  }
}

// A terminal the reader cannot use ends it with ENOTTY and one line on standard error,
// before anything is sent to the terminal: one of a type not known, one that cannot move
// its cursor, and none at all.
TEST_F(CommandLineRun, ATerminalTheReaderCannotUseEndsItWithNotATerminal) {
  for (const char* type : {"TERM=no-such-terminal", "TERM=dumb"}) {
    SCOPED_TRACE(type);
    const Outcome outcome = RunFolio({}, {type});
    EXPECT_EQ(outcome.status, ENOTTY);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    EXPECT_TRUE(outcome.modesKept);
  }
  const std::string command = testing_support::FolioBinary() + " </dev/null >/dev/null 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ENOTTY) << status;
}

TEST_F(CommandLineRun, TheVersionIsOneLineAndTheHelpEndsWithTheManualPage) {
  const Outcome version = RunFolio({"--version"});
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1) << version.output;
  EXPECT_TRUE(RunFolio({"--help"}).output.ends_with("See folio(1).\n"));
}

TEST_F(CommandLineRun, ABookInAnotherFolderIsCheckedAsIfStartedThere) {
  const std::string parent = folder.path().substr(0, folder.path().rfind('/'));
  ASSERT_EQ(chdir(parent.c_str()), 0);
  const Outcome fromAbove = RunFolio({"--check", folder.path().substr(parent.size() + 1)});
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  const Outcome fromInside = RunFolio({"--check"});
  EXPECT_EQ(fromAbove.status, 0) << fromAbove.output;
  EXPECT_EQ(fromAbove.output, fromInside.output);
  EXPECT_NE(fromAbove.output.find("   1  One"), std::string::npos) << fromAbove.output;
}

}  // namespace
