// The real folio-bind writing a book folder under attack and interruption: never through a
// link, one run at a time, book.cfg the one point of commit (renames failing or killed),
// break signals and the file size limit leaving nothing behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BookFolder;
using Strings = std::vector<std::string>;
using Contents = std::map<std::string, std::string>;

const std::string Bind = std::string("'") + FOLIO_BIND_PATH + "'";

using testing_support::FileBytes;

// Every entry of folder with the files' bytes (a link shown as where it points).
Contents FolderContents(const fs::path& folder) {
  Contents contents;
  if (!fs::exists(folder)) return contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    contents[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : FileBytes(entry.path());
  }
  return contents;
}

// The book as book.cfg lists it: book.cfg and the bytes of each chapter file it names.
Strings ListedBook(const fs::path& folder) {
  const std::string config = FileBytes(folder / "book.cfg");
  Strings book = {config};
  std::istringstream lines(config);
  std::string line;
  for (int k = 0; k < 27 && std::getline(lines, line); ++k) {
  }
  while (std::getline(lines, line))
    if (!line.empty() && line != "\r") book.push_back(FileBytes(folder / line.substr(0, line.size() - 1)));
  return book;
}

// Names in folder that neither book.cfg lists nor are book.cfg.
Strings UnlistedFiles(const fs::path& folder) {
  const std::string config = FileBytes(folder / "book.cfg");
  Strings unlisted;
  for (const auto& [name, bytes] : FolderContents(folder))
    if (name != "book.cfg" && config.find("\r\n" + name + "\r\n") == std::string::npos) unlisted.push_back(name);
  return unlisted;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// A shell command started in the background; its process is the command's own (exec).
pid_t Start(const std::string& command) {
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Waits up to five seconds for found to hold.
template <typename Condition>
bool Eventually(Condition found) {
  for (int k = 0; k < 500; ++k) {
    if (found()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool HasPassingFile(const fs::path& folder) {
  for (const auto& [name, bytes] : FolderContents(folder))
    if (name.ends_with(".tmp")) return true;
  return false;
}

class BookWritingFaults : public ::testing::Test {
 protected:
  BookFolder folder;
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a run that ended early must not end the test writing to it
    folder.Write("old1.txt", "Old one\n");
    folder.Write("old2.txt", "Old two\n");
    folder.Write("new1.txt", "New one\n");
    folder.Write("new2.txt", "New two\n");
  }
};

// Links planted in the book folder under the names it writes or once wrote: nothing is
// written through one, and the file a link points to stays as it was.
TEST_F(BookWritingFaults, NothingIsWrittenThroughALink) {
  const struct {
    const char* name;
    const char* link;     // in the book folder, to ../victim
    const char* options;
    int status;
  } cases[] = {
      {"the passing name of book.cfg of old", ".folio-bind-book.cfg", "", 0},
      {"the passing name of a chapter of old", ".folio-bind-01new1.txt", "", 0},
      {"book.cfg itself, forced: the link is replaced", "book.cfg", "--force", 0},
      {"a chapter file, forced: the link is replaced", "01new1.txt", "--force", 0},
      {"the lock file: refused", ".folio-bind-lock", "", 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    fs::remove_all("book");
    fs::create_directory("book");
    folder.Write("victim", "the victim's own\n");
    fs::create_symlink("../victim", fs::path("book") / test.link);
    EXPECT_EQ(ExitStatus(Shell(Bind + " " + test.options + " -o book new1.txt 2>/dev/null")), test.status);
    EXPECT_EQ(FileBytes("victim"), "the victim's own\n");
  }
}

TEST_F(BookWritingFaults, FilesTakeTheModesTheUmaskLeaves) {
  ASSERT_EQ(Shell("umask 027 && " + Bind + " -o book new1.txt"), 0);
  for (const char* name : {"book/book.cfg", "book/01new1.txt"}) {
    struct stat status {};
    ASSERT_EQ(stat(name, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << name;
  }
}

// A run that holds the folder (reading a pipe that the test keeps open): another run with
// --no-wait fails at once naming it, one without waits and then makes its book whole.
TEST_F(BookWritingFaults, TwoRunsTakeTurns) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  const pid_t first = Start(Bind + " -o book - <pipe 2>/dev/null");
  const int pipe = open("pipe", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(write(pipe, "First\n", 6), 6);
  const bool locked = Eventually([] { return !FileBytes("book/.folio-bind-lock").empty(); });
  if (!locked) kill(first, SIGKILL);
  ASSERT_TRUE(locked);

  const int refused = Shell(Bind + " --no-wait --force -o book new1.txt 2>errors");
  EXPECT_EQ(ExitStatus(refused), 1);
  EXPECT_EQ(FileBytes("errors"), "folio-bind: book is being written by another folio-bind (process " +
                                     std::to_string(first) + "); without --no-wait this run waits for it\n");

  const pid_t second = Start(Bind + " --force -o book new1.txt new2.txt 2>errors");
  ASSERT_TRUE(Eventually([] { return FileBytes("errors").starts_with("folio-bind: waiting for another"); }));
  EXPECT_FALSE(fs::exists("book/book.cfg")) << "the second run waits";
  ASSERT_EQ(write(pipe, "Second line\n", 12), 12);
  close(pipe);
  EXPECT_EQ(ExitStatus(WaitFor(first)), 0);
  EXPECT_EQ(ExitStatus(WaitFor(second)), 0);
  const Strings book = ListedBook("book");
  EXPECT_EQ(Strings(book.begin() + 1, book.end()), (Strings{"New one\r\n", "New two\r\n"}));
  EXPECT_EQ(UnlistedFiles("book"), Strings{});
}

// Every rename of the commit failing in turn (EIO), or the run killed at it: the folder
// holds the old book whole or the new one whole, and the next run leaves nothing unlisted.
TEST_F(BookWritingFaults, BookCfgIsTheOnePointOfCommit) {
  if (Shell("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string renames = "rename,renameat,renameat2";
  ASSERT_EQ(Shell(Bind + " -o old old1.txt old2.txt"), 0);
  ASSERT_EQ(Shell(Bind + " -o new new1.txt new2.txt"), 0);
  const Strings oldBook = ListedBook("old"), newBook = ListedBook("new");
  for (const char* fault : {"error=EIO", "signal=KILL"}) {
    for (int when = 1; when <= 5; ++when) {
      SCOPED_TRACE(std::string(fault) + " at rename " + std::to_string(when));
      fs::remove_all("book");
      ASSERT_EQ(Shell(Bind + " -o book old1.txt old2.txt"), 0);
      folder.Write("book/notes.txt", "the maker's notes\n");
      // The sanitizers' leak check cannot run under strace, which traces it already.
      const std::string strace = "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=" + renames +
                                 " -e inject=" + renames + ":" + fault + ":when=" + std::to_string(when);
      const int status = Shell(strace + " " + Bind + " --force -o book new1.txt new2.txt 2>/dev/null");
      const Strings book = ListedBook("book");
      EXPECT_TRUE(book == oldBook || book == newBook);
      if (std::string(fault) == "error=EIO") {
        EXPECT_EQ(book == newBook, ExitStatus(status) == 0);
        EXPECT_EQ(UnlistedFiles("book"), Strings{"notes.txt"});
      }
      ASSERT_EQ(Shell(Bind + " --force -o book new2.txt 2>/dev/null"), 0);
      EXPECT_EQ(UnlistedFiles("book"), Strings{"notes.txt"}) << "the next run removes what was left";
    }
  }
}

// The book.cfg lines above the file names (titles, settings) and the chapters' bytes: the
// book as its reader sees it, whatever its files are named.
Strings BookWithoutNames(const fs::path& folder) {
  const Strings listed = ListedBook(folder);
  std::string config = listed.front();
  size_t at = 0;
  for (int k = 0; k < 27 && at != std::string::npos; ++k) at = config.find('\n', at + 1);
  Strings book = {config.substr(0, at)};
  book.insert(book.end(), listed.begin() + 1, listed.end());
  return book;
}

// A rebuild whose chapters take their old names again, each rename failing in turn (EIO)
// or the run killed at it: the folder holds the old book or the new one whole, and the
// next run leaves the plain names and nothing unlisted.
TEST_F(BookWritingFaults, ARebuildCutOffWhileItsNamesSettleLeavesABookWhole) {
  if (Shell("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string renames = "rename,renameat,renameat2,link,linkat";
  for (const char* fault : {"error=EIO", "signal=KILL"}) {
    for (int when = 1; when <= 10; ++when) {
      SCOPED_TRACE(std::string(fault) + " at rename or link " + std::to_string(when));
      fs::remove_all("book");
      folder.Write("one.txt", "Old one\n");
      folder.Write("two.txt", "Old two\n");
      ASSERT_EQ(Shell(Bind + " -o book one.txt two.txt"), 0);
      const Strings oldBook = BookWithoutNames("book");
      const Strings oldNames = {"01one.txt", "02two.txt"};
      folder.Write("one.txt", "New one\nand more\n");
      const std::string strace = "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=" + renames +
                                 " -e inject=" + renames + ":" + fault + ":when=" + std::to_string(when);
      Shell(strace + " " + Bind + " --force -o book one.txt two.txt 2>/dev/null");
      const Strings book = BookWithoutNames("book");
      ASSERT_EQ(Shell(Bind + " -o new one.txt two.txt"), 0);
      const Strings newBook = BookWithoutNames("new");
      fs::remove_all("new");
      EXPECT_TRUE(book == oldBook || book == newBook);
      ASSERT_EQ(Shell(Bind + " --force -o book one.txt two.txt 2>/dev/null"), 0);
      EXPECT_EQ(BookWithoutNames("book"), newBook);
      EXPECT_EQ(UnlistedFiles("book"), Strings{}) << "the next run removes what was left";
      const std::string config = FileBytes("book/book.cfg");
      for (const std::string& name : oldNames) EXPECT_NE(config.find("\r\n" + name + "\r\n"), std::string::npos) << name;
    }
  }
}

// A break signal mid-write removes the passing files (and the folder the run made) and
// ends the run with that signal.
TEST_F(BookWritingFaults, ABreakSignalRemovesWhatTheRunWrote) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    fs::remove("pipe");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    const pid_t run = Start(Bind + " -o book old1.txt - <pipe");
    const int pipe = open("pipe", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const std::string text(1 << 20, 'x');
    ASSERT_EQ(write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const bool writing = Eventually([] { return HasPassingFile("book"); });
    kill(run, writing ? signalNumber : SIGKILL);
    ASSERT_TRUE(writing);
    const int status = WaitFor(run);
    close(pipe);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_FALSE(fs::exists("book")) << "made by the run, removed with what was in it";
  }
}

// Past the file size limit the write fails and is told; SIGXFSZ does not end the run.
TEST_F(BookWritingFaults, TheFileSizeLimitIsAFaultLikeAnyOther) {
  folder.Write("large.txt", std::string(200000, 'y'));
  const int status = Shell("ulimit -f 20 && " + Bind + " -o book large.txt 2>errors");
  EXPECT_EQ(ExitStatus(status), 1);
  EXPECT_EQ(FileBytes("errors"), "folio-bind: cannot write book/01large.txt: File too large\n");
  EXPECT_FALSE(fs::exists("book"));
}

TEST_F(BookWritingFaults, StandardInputIsAFile) {
  ASSERT_EQ(Shell("printf 'From a pipe\\n' | " + Bind + " -o book - old1.txt"), 0);
  const Strings book = ListedBook("book");
  EXPECT_EQ(Strings(book.begin() + 1, book.end()), (Strings{"From a pipe\r\n", "Old one\r\n"}));
  EXPECT_NE(book.front().find("From a pipe\r\n"), std::string::npos) << "its first line is its title";
}

}  // namespace
