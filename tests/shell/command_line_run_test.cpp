// The folio executable's command line, run for real: a table of command lines and what
// each one gives, its exit status and its text on standard output and standard error,
// with a terminal of its own that must be left exactly as it was found.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"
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

// The cache folder of the runs: the test's folder holds it.
std::string cacheHome;

// What a run is given besides its arguments: settings (NAME=VALUE, after the run's own
// XDG_CACHE_HOME, cacheHome), the text on standard input (on the terminal
// when none), and keys typed on the terminal once its output shows a text.
struct RunGiven {
  std::vector<std::string> settings;
  std::string input;
  bool inputGiven = false;
  std::string keys;
  std::string keysAfter;
};

RunGiven WithSettings(std::vector<std::string> settings) { return {std::move(settings), "", false, "", ""}; }
RunGiven Typing(std::string keys, std::string after) { return {{}, "", false, std::move(keys), std::move(after)}; }
RunGiven Piping(std::string input, std::string keys, std::string after) {
  return {{}, std::move(input), true, std::move(keys), std::move(after)};
}

// Runs the executable in the current folder with the arguments, standard input and
// output on a pseudo-terminal of 80 x 25, its controlling terminal, and standard error
// on a pipe.
Outcome RunFolio(const std::vector<std::string>& arguments, const RunGiven& run = {}) {
  Outcome outcome;
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return outcome;
  int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  int errors[2];
  int input[2] = {-1, -1};
  if (side < 0 || pipe(errors) != 0 || (run.inputGiven && pipe(input) != 0)) return outcome;
  const winsize size{25, 80, 0, 0};
  ioctl(side, TIOCSWINSZ, &size);
  termios before{};
  tcgetattr(side, &before);
  const std::string cache = "XDG_CACHE_HOME=" + cacheHome;

  std::vector<std::string> words = {testing_support::FolioBinary()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(side, TIOCSCTTY, 0);
    dup2(run.inputGiven ? input[0] : side, STDIN_FILENO);
    dup2(side, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (run.inputGiven) {
      close(input[0]);
      close(input[1]);
    }
    unsetenv("FOLIO_RESUME");
    setenv("FOLIO_SOUND", "off", 1);
    putenv(const_cast<char*>(cache.c_str()));
    for (const std::string& setting : run.settings) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(errors[1]);
  if (run.inputGiven) {
    close(input[0]);
    const bool written = write(input[1], run.input.data(), run.input.size()) == static_cast<ssize_t>(run.input.size());
    close(input[1]);
    if (!written) ADD_FAILURE() << "standard input not written";
  }
  bool keysTyped = run.keys.empty();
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
    if (!keysTyped && outcome.output.find(run.keysAfter) != std::string::npos)
      keysTyped = write(terminal, run.keys.data(), run.keys.size()) == static_cast<ssize_t>(run.keys.size());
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
    cacheHome = folder.path() + "/cache";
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
      {{"--help"}, 0, "Usage: folio [OPTION]... [BOOK-FOLDER | FILE]\n", ""},
      {{"-h", "no-such-folder"}, 0, "Usage: folio [OPTION]... [BOOK-FOLDER | FILE]\n", ""},
      {{"-V"}, 0, "folio (FOLIOVANTERIUM) ", ""},
      {{"--version"}, 0, "folio (FOLIOVANTERIUM) ", ""},
      {{"--check"}, 0, "Book in " + here + "\n", ""},
      {{"--check", "."}, 0, "Book in " + here + "\n", ""},
      {{"--bogus"}, 2, "", std::string("folio: unknown option '--bogus'\n") + TryHelp},
      {{"-x", "--help"}, 2, "", std::string("folio: unknown option '-x'\n") + TryHelp},
      {{".", "other"}, 2, "", std::string("folio: one book at most: 'other' is one too many\n") + TryHelp},
      {{"no-such-folder"}, 2, "", "folio: cannot open the book folder or text file 'no-such-folder': No such file or directory\n"},
      {{"--check", "no-such-folder"}, 2, "",
       "folio: cannot open the book folder or text file 'no-such-folder': No such file or directory\n"},
      {{"/dev/null"}, 20, "", "folio: cannot open the book folder '/dev/null': Not a directory\n"},
      {{""}, 2, "", "folio: cannot open the book folder or text file '': No such file or directory\n"},
      {{"no\x1b]0;such\a\nfolder"}, 2, "",
       "folio: cannot open the book folder or text file $'no\\033]0;such\\007\\nfolder': No such file or directory\n"},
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
    const Outcome outcome = RunFolio({}, WithSettings({type}));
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

TEST_F(CommandLineRun, EveryLineOfTheHelpFitsAnEightyColumnTerminal) {
  std::istringstream lines(RunFolio({"--help"}).output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(CommandLineRun, ABookInAnotherFolderIsCheckedAsIfStartedThere) {
  const std::string parent = folder.path().substr(0, folder.path().rfind('/'));
  ASSERT_EQ(chdir(parent.c_str()), 0);
  const Outcome fromAbove = RunFolio({"--check", folder.path().substr(parent.size() + 1)});
  const Outcome byConfig = RunFolio({"--check", folder.path().substr(parent.size() + 1) + "/book.cfg"});
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  const Outcome fromInside = RunFolio({"--check"});
  EXPECT_EQ(fromAbove.status, 0) << fromAbove.output;
  EXPECT_EQ(fromAbove.output, fromInside.output);
  EXPECT_EQ(byConfig.status, 0) << byConfig.output << byConfig.errors;
  EXPECT_EQ(byConfig.output, fromInside.output) << "BOOK/book.cfg is the book in BOOK";
  EXPECT_NE(fromAbove.output.find("   1  One"), std::string::npos) << fromAbove.output;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

constexpr char Story[] = "My Story\n\nOnce upon a time there was a text file.\n";
constexpr char Escape[] = "\x1b";

// The entries of the run's cache.
std::vector<fs::path> CacheEntries() {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(cacheHome + "/folio", error))
    if (entry.is_directory() && !entry.path().filename().string().starts_with('.')) entries.push_back(entry.path());
  return entries;
}

// A text file is made into a book in the cache and shown; the second time the same
// book opens, not made again; Esc on the menu ends the reader as ever.
TEST_F(CommandLineRun, AFileIsMadeIntoABookInTheCacheAndOpenedAgainWithoutMakingIt) {
  folder.Write("story.txt", Story);
  const RunGiven quit = Typing(Escape, "My Story");
  const Outcome first = RunFolio({"story.txt"}, quit);
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.errors, "");
  EXPECT_NE(first.output.find("My Story"), std::string::npos) << "the menu shows the chapter";
  EXPECT_TRUE(first.modesKept);
  const std::vector<fs::path> entries = CacheEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].filename().string().starts_with("story.txt-")) << entries[0];
  const fs::path config = entries[0] / "book/book.cfg";
  struct stat made{};
  ASSERT_EQ(stat(config.c_str(), &made), 0);

  const Outcome second = RunFolio({"story.txt"}, quit);
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_NE(second.output.find("My Story"), std::string::npos);
  struct stat found{};
  ASSERT_EQ(stat(config.c_str(), &found), 0);
  EXPECT_EQ(found.st_ino, made.st_ino) << "book.cfg was written again";
  EXPECT_EQ(found.st_mtim.tv_nsec, made.st_mtim.tv_nsec);
  EXPECT_EQ(CacheEntries().size(), 1u);
}

// Standard input as the text, piped or named "-": the book is made of it and the keys
// come from the terminal, /dev/tty.
TEST_F(CommandLineRun, StandardInputIsTheTextAndTheKeysComeFromTheTerminal) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    SCOPED_TRACE(arguments.empty() ? "cat story.txt | folio" : "cat story.txt | folio -");
    const Outcome outcome =
        RunFolio(arguments, Piping(Story, Escape, "My Story"));
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_NE(outcome.output.find("My Story"), std::string::npos);
    EXPECT_TRUE(outcome.modesKept);
  }
  ASSERT_EQ(CacheEntries().size(), 1u) << "the same text finds the same book";
  EXPECT_TRUE(CacheEntries()[0].filename().string().starts_with("stdin-"));
  // no copy of standard input is left
  for (const fs::directory_entry& entry : fs::directory_iterator(cacheHome + "/folio"))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".input-")) << entry.path();
}

// With no argument, --check checks a text piped in, as the reader would read it.
TEST_F(CommandLineRun, CheckWithATextPipedInChecksThatText) {
  const Outcome check = RunFolio({"--check"}, Piping(Story, "", ""));
  EXPECT_EQ(check.status, 0) << check.output << check.errors;
  EXPECT_TRUE(check.output.starts_with("Made by folio-bind from standard input\n")) << check.output;
  EXPECT_NE(check.output.find("   1  My Story"), std::string::npos) << check.output;
}

// A pipe named as FILE (a FIFO, or "<(zcat notes.gz)") is read as standard input is: its
// text made into a book, the keys from the terminal.
TEST_F(CommandLineRun, APipeNamedAsTheFileIsReadAsStandardInputIs) {
  ASSERT_EQ(mkfifo((folder.path() + "/story.fifo").c_str(), 0600), 0);
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check ? "folio --check story.fifo" : "folio story.fifo");
    const std::string writer = "printf 'My Story\\n\\nOnce upon a time.\\n' >'" + folder.path() + "/story.fifo' &";
    ASSERT_EQ(std::system(writer.c_str()), 0);
    const Outcome outcome = check ? RunFolio({"--check", "story.fifo"}) : RunFolio({"story.fifo"}, Typing(Escape, "My Story"));
    EXPECT_EQ(outcome.status, 0) << outcome.output << outcome.errors;
    if (check) {
      EXPECT_TRUE(outcome.output.starts_with("Made by folio-bind from standard input\n")) << outcome.output;
      EXPECT_NE(outcome.output.find("   1  My Story"), std::string::npos) << outcome.output;
    } else {
      EXPECT_NE(outcome.output.find("My Story"), std::string::npos) << "the menu shows the chapter";
      EXPECT_TRUE(outcome.modesKept);
    }
  }
}

// Without a terminal for the keys the reader says so, and binds nothing, before it reads
// a text piped in.
TEST_F(CommandLineRun, WithoutATerminalNothingIsBoundFromStandardInput) {
  const std::string command = "printf 'My Story\\n' | XDG_CACHE_HOME='" + cacheHome + "' setsid " +
                              testing_support::FolioBinary() + " >/dev/null 2>'" + folder.path() + "/errors'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ENOTTY) << status;
  EXPECT_EQ(testing_support::FileBytes(folder.path() + "/errors"),
            "folio: the reader runs in a terminal: standard output must be one\n");
  std::error_code error;
  EXPECT_FALSE(fs::exists(cacheHome + "/folio", error) && !fs::is_empty(cacheHome + "/folio", error))
      << "nothing was bound";
}

// --check FILE shows what the file was made into without touching the terminal; a book
// that cannot be made gives one line and status 1, the terminal untouched too.
TEST_F(CommandLineRun, CheckShowsTheBookOfAFileAndAFailureIsOneLine) {
  folder.Write("story.txt", Story);
  const Outcome check = RunFolio({"--check", "story.txt"});
  EXPECT_EQ(check.status, 0) << check.output << check.errors;
  EXPECT_TRUE(check.output.starts_with("Made by folio-bind from " + folder.path() + "/story.txt\n")) << check.output;
  EXPECT_NE(check.output.find("Book in " + folder.path() + "/cache/folio/story.txt-"), std::string::npos);
  EXPECT_NE(check.output.find("   1  My Story"), std::string::npos) << check.output;
  EXPECT_EQ(check.output.find('\x1b'), std::string::npos);
  const Outcome again = RunFolio({"--check", "story.txt"});
  EXPECT_TRUE(again.output.starts_with("Made by folio-bind from " + folder.path() +
                                       "/story.txt (found in the cache, unchanged)\n"))
      << again.output;

  const Outcome fromTerminal = RunFolio({"-"});
  EXPECT_EQ(fromTerminal.status, 1);
  EXPECT_EQ(fromTerminal.errors,
            "folio: standard input: it is the terminal; name a FILE, or send the text through a pipe\n");
  EXPECT_EQ(fromTerminal.output, "");

  const Outcome failed = RunFolio({"story.txt"}, WithSettings({"XDG_CACHE_HOME=" + folder.path() + "/a-file"}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.errors.starts_with("folio: story.txt: cannot use the cache folder " + folder.path() +
                                        "/a-file/folio: "))
      << failed.errors;
  EXPECT_EQ(std::count(failed.errors.begin(), failed.errors.end(), '\n'), 1) << failed.errors;
  EXPECT_EQ(failed.output, "") << "the terminal is not touched";
  EXPECT_TRUE(failed.modesKept);
}

}  // namespace
