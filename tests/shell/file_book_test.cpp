// folio FILE, headless: a text file made into a book in the cache once and found there
// while it is unchanged, standard input made into one by its bytes, the failures each
// told in one line with nothing left behind, and the reading positions of such a book
// kept under the file's own path.
#include "shell/file_book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/files/book_cache.h"
#include "console/headless/headless_backend.h"
#include "console/system/companion_program.h"
#include "shell/bound_file.h"
#include "shell/command_line.h"
#include "shell/reading_positions.h"
#include "tests/support/book_folder.h"
#include "tests/support/program_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BookFolder;
using testing_support::KeyBurst;
using testing_support::KeysRanOut;
using testing_support::RunProgram;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

using testing_support::FileBytes;

// Sets the file's modification time, so that a rewritten file is seen as changed.
void SetModified(const std::string& path, long long seconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The entries of the cache, by name.
std::vector<std::string> Entries(const std::string& root) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// Standard input reads from a file of the text for as long as it lives.
class InputFrom {
 public:
  InputFrom(const std::string& path, const std::string& text) : saved_(dup(STDIN_FILENO)) {
    std::ofstream(path, std::ios::binary) << text;
    const int file = open(path.c_str(), O_RDONLY);
    dup2(file, STDIN_FILENO);
    close(file);
  }
  ~InputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  InputFrom(const InputFrom&) = delete;
  InputFrom& operator=(const InputFrom&) = delete;

 private:
  int saved_;
};

class FileBookTest : public ::testing::Test {
 protected:
  BookFolder folder;
  std::string root = folder.path() + "/cache/folio";
  std::string story = folder.path() + "/story.txt";

  void SetUp() override {
    // folio-bind stands beside the reader in the build, as where they are installed.
    console::companionFolder = std::filesystem::path(testing_support::FolioBinary()).parent_path().string();
    folder.Write("story.txt", "My Story\n\nOnce upon a time.\n");
    SetModified(story, 1000);
  }
};

TEST_F(FileBookTest, AFileIsMadeIntoABookOnceAndFoundAgainWhileItIsUnchanged) {
  shell::FileBook book;
  std::string problem;
  ASSERT_EQ(shell::FindOrMakeFileBook("story.txt", root, book, problem), 0) << problem;
  EXPECT_TRUE(book.made);
  EXPECT_EQ(book.positionsKey, fs::canonical(story).string());
  EXPECT_TRUE(fs::path(book.folder).parent_path().filename().string().starts_with("story.txt-")) << book.folder;
  const std::string config = FileBytes(book.folder + "/book.cfg");
  EXPECT_NE(config.find("My Story\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("01story.txt\r\n"), std::string::npos) << config;
  EXPECT_EQ(FileBytes(book.folder + "/01story.txt"), "My Story\r\n\r\nOnce upon a time.\r\n");

  fs::remove(book.folder + "/01story.txt");  // made again, it would come back
  shell::FileBook again;
  ASSERT_EQ(shell::FindOrMakeFileBook(story.c_str(), root, again, problem), 0) << problem;
  EXPECT_FALSE(again.made);
  EXPECT_EQ(again.folder, book.folder);
  EXPECT_FALSE(fs::exists(book.folder + "/01story.txt"));

  folder.Write("story.txt", "My Story\n\nOnce upon a time, again.\n");
  SetModified(story, 2000);
  shell::FileBook changed;
  ASSERT_EQ(shell::FindOrMakeFileBook("story.txt", root, changed, problem), 0) << problem;
  EXPECT_TRUE(changed.made);
  EXPECT_NE(changed.folder, book.folder);
  EXPECT_EQ(FileBytes(changed.folder + "/01story.txt"), "My Story\r\n\r\nOnce upon a time, again.\r\n");
  EXPECT_EQ(changed.positionsKey, book.positionsKey);
  EXPECT_EQ(Entries(root).size(), 2u);
}

// A book made by one build of folio-bind is not found again once another is installed:
// the new one may make a better book of the same file.
TEST_F(FileBookTest, AnotherBuildOfTheBookMakerMakesTheBookAnew) {
  const std::string programs = folder.path() + "/programs";
  fs::create_directory(programs);
  const std::string maker = programs + "/folio-bind";
  fs::copy_file(fs::path(console::companionFolder) / "folio-bind", maker);
  console::companionFolder = programs;
  SetModified(maker, 5000);
  shell::FileBook book;
  std::string problem;
  ASSERT_EQ(shell::FindOrMakeFileBook("story.txt", root, book, problem), 0) << problem;
  EXPECT_TRUE(book.made);
  shell::FileBook same;
  ASSERT_EQ(shell::FindOrMakeFileBook("story.txt", root, same, problem), 0) << problem;
  EXPECT_FALSE(same.made);

  SetModified(maker, 6000);  // installed anew
  shell::FileBook remade;
  ASSERT_EQ(shell::FindOrMakeFileBook("story.txt", root, remade, problem), 0) << problem;
  EXPECT_TRUE(remade.made);
  EXPECT_NE(remade.folder, book.folder);
  EXPECT_EQ(remade.positionsKey, book.positionsKey);  // the reader's places stay the file's
}

TEST_F(FileBookTest, ANovelInOneFileIsSplitAtItsChapterHeadings) {
  folder.Write("novel.txt", "A NOVEL\n\nCHAPTER I\n\nThe first.\n\nCHAPTER II\n\nThe second.\n");
  shell::FileBook book;
  std::string problem;
  ASSERT_EQ(shell::FindOrMakeFileBook("novel.txt", root, book, problem), 0) << problem;
  const std::string config = FileBytes(book.folder + "/book.cfg");
  EXPECT_NE(config.find("CHAPTER I\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("CHAPTER II\r\n"), std::string::npos) << config;
}

TEST_F(FileBookTest, StandardInputIsMadeIntoABookFoundAgainByItsBytes) {
  std::string problem;
  shell::FileBook first;
  {
    InputFrom input(folder.path() + "/piped", "Piped\n\nA text on standard input.\n");
    ASSERT_EQ(shell::FindOrMakeFileBook(nullptr, root, first, problem), 0) << problem;
  }
  EXPECT_TRUE(first.made);
  EXPECT_EQ(first.positionsKey, "");
  EXPECT_TRUE(fs::path(first.folder).parent_path().filename().string().starts_with("stdin-")) << first.folder;
  EXPECT_NE(FileBytes(first.folder + "/book.cfg").find("Piped\r\n"), std::string::npos);
  shell::FileBook second;
  {
    InputFrom input(folder.path() + "/piped", "Piped\n\nA text on standard input.\n");
    ASSERT_EQ(shell::FindOrMakeFileBook("-", root, second, problem), 0) << problem;
  }
  EXPECT_FALSE(second.made);
  EXPECT_EQ(second.folder, first.folder);
  shell::FileBook other;
  {
    InputFrom input(folder.path() + "/piped", "Another text.\n");
    ASSERT_EQ(shell::FindOrMakeFileBook("-", root, other, problem), 0) << problem;
  }
  EXPECT_TRUE(other.made);
  EXPECT_NE(other.folder, first.folder);
  for (const std::string& name : Entries(root)) EXPECT_TRUE(name.starts_with("stdin-")) << "a copy is left: " << name;
}

// Standard input is copied into the cache up to the cache's own bound: a longer text is
// refused in one line, and no part of its copy is left.
TEST_F(FileBookTest, StandardInputLongerThanTheCacheHoldsIsRefused) {
  const std::string text = "Long\n\n" + std::string(65536, 'x') + "\n";
  const struct {
    long long limit;
    int status;
    std::string problem;
  } cases[] = {
      {65536, 1, "standard input: longer than the 64 KiB the cache folder " + root +
                     " holds; make a book of it with folio-bind"},
      {static_cast<long long>(text.size()), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    InputFrom input(folder.path() + "/piped", text);
    shell::FileBook book;
    std::string problem;
    EXPECT_EQ(shell::FindOrMakeFileBook(nullptr, root, book, problem, c.limit), c.status);
    EXPECT_EQ(problem, c.problem);
    for (const std::string& name : Entries(root)) EXPECT_FALSE(name.starts_with(".input")) << name;
  }
}

// A second run for the same file while the first makes its book waits for it and reads
// the book the first one made, instead of making it again.
TEST_F(FileBookTest, ABookBeingMadeIsWaitedForAndNotMadeTwice) {
  console::CacheSource source;
  ASSERT_EQ(console::LearnSourceFile(story.c_str(), source), 0);
  source.maker = shell::BookMakerIdentity();
  console::CacheEntry making;
  ASSERT_EQ(console::OpenCacheEntry(root, source, making), 0);
  ASSERT_EQ(console::LockEntryForMaking(making), 0);
  const pid_t other = fork();
  if (other == 0) {
    close(making.lock);  // the lock is the open file's: the copy of it would hold it too
    shell::FileBook book;
    std::string problem;
    const int status = shell::FindOrMakeFileBook("story.txt", root, book, problem);
    _exit(status != 0 ? 1 : book.made ? 2 : 0);
  }
  usleep(200000);
  int status = 0;
  EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the second run waits while the book is made";
  fs::create_directories(console::EntryBookFolder(making));
  folder.Write(console::EntryBookFolder(making).substr(folder.path().size() + 1) + "/book.cfg", "made by the first\r\n");
  ASSERT_EQ(console::FinishEntry(making, source, ""), 0);
  console::CloseCacheEntry(making);
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "found, not made again: " << status;
  EXPECT_EQ(FileBytes(console::EntryBookFolder(making) + "/book.cfg"), "made by the first\r\n");
}

TEST_F(FileBookTest, AFailureIsOneLineAndLeavesNoEntry) {
  folder.Write("a-file", "");
  fs::create_directory(folder.path() + "/a-folder");
  // The book folder of story.txt's entry taken by a file: the book maker refuses it.
  console::CacheSource source;
  ASSERT_EQ(console::LearnSourceFile(story.c_str(), source), 0);
  source.maker = shell::BookMakerIdentity();
  const std::string blocked = folder.path() + "/blocked/folio";
  const std::string entry = blocked + "/" + console::CacheEntryName(source);
  fs::create_directories(entry);
  folder.Write("blocked/folio/" + console::CacheEntryName(source) + "/book", "");
  const std::string linked = folder.path() + "/linked/folio";  // a link to a folder of the user's own
  fs::create_directories(folder.path() + "/linked/mine");
  fs::create_symlink("mine", linked);
  struct Case {
    const char* name;
    std::string root;
    std::string problem;
  };
  const Case cases[] = {
      {"missing.txt", root, "missing.txt: No such file or directory"},
      {"a-folder", root, "a-folder: not a regular file"},
      {"story.txt", folder.path() + "/a-file/folio",
       "story.txt: cannot use the cache folder " + folder.path() + "/a-file/folio: Not a directory"},
      {"story.txt", blocked, "story.txt: " + entry + "/book is not a folder"},
      {"story.txt", linked,
       "story.txt: cannot use the cache folder " + linked + ": " + linked + " is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::FileBook book;
    std::string problem;
    EXPECT_EQ(shell::FindOrMakeFileBook(c.name, c.root, book, problem), 1);
    EXPECT_EQ(problem, c.problem);
  }
  EXPECT_FALSE(fs::exists(entry)) << "the entry whose book could not be made is removed";
  EXPECT_EQ(Entries(root), std::vector<std::string>{});
}

// Without folio-bind beside the reader no book can be made: said so, nothing left.
TEST_F(FileBookTest, AMissingBookMakerIsNamed) {
  const std::string empty = folder.path() + "/no-programs";
  fs::create_directory(empty);
  console::companionFolder = empty;
  shell::FileBook book;
  std::string problem;
  EXPECT_EQ(shell::FindOrMakeFileBook("story.txt", root, book, problem), 1);
  EXPECT_EQ(problem, "story.txt: cannot run the book maker " + empty + "/folio-bind: No such file or directory");
  EXPECT_EQ(Entries(root), std::vector<std::string>{});
}

// EnterFileBook ends the program with status 1 and the one line on standard error.
TEST_F(FileBookTest, EnteringABookThatCannotBeMadeEndsWithStatusOne) {
  setenv("XDG_CACHE_HOME", (folder.path() + "/cache").c_str(), 1);
  console::headless::Start();
  shell::CommandLine line;
  line.book = "missing.txt";
  line.source = shell::BookSource::File;
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    shell::EnterFileBook(line);
  } catch (const console::headless::ProgramEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "folio: missing.txt: No such file or directory\n");
  EXPECT_EQ(status, 1);
  unsetenv("XDG_CACHE_HOME");
}

// A name that would move the cursor or recolour the terminal is shown escaped: in the
// refusal, and in the line that --check says the book was made from.
TEST_F(FileBookTest, NamesAreShownEscaped) {
  shell::FileBook book;
  std::string problem;
  EXPECT_EQ(shell::FindOrMakeFileBook("gone\x1b[2J.txt", root, book, problem), 1);
  EXPECT_EQ(problem, "$'gone\\033[2J.txt': No such file or directory");
  folder.Write("tale\x1b]0;x\a.txt", "A Tale\n\nOnce.\n");
  setenv("XDG_CACHE_HOME", (folder.path() + "/cache").c_str(), 1);
  shell::CommandLine line;
  line.book = "tale\x1b]0;x\a.txt";
  line.source = shell::BookSource::File;
  line.action = shell::StartAction::Check;
  testing::internal::CaptureStdout();
  shell::EnterFileBook(line);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Made by folio-bind from $'" + fs::canonical(folder.path()).string() + "/tale\\033]0;x\\007.txt'\n");
  unsetenv("XDG_CACHE_HOME");
  shell::KnowBookAs(nullptr);
}

// The page a chapter was left on is kept under the text file's path, so it is found
// again when the changed file is made into a new book.
TEST_F(FileBookTest, ReadingPositionsAreKeptUnderTheFilesPath) {
  std::string text = "Long\n\n";
  for (int k = 1; k <= 500; ++k) text += "line " + std::to_string(k) + "\n";
  folder.Write("story.txt", text);
  const std::string state = folder.path() + "/state";
  setenv("XDG_CACHE_HOME", (folder.path() + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  shell::resumeReading = true;
  shell::CommandLine line;
  line.book = "story.txt";
  line.source = shell::BookSource::File;
  const std::string here = folder.path();
  const std::string pageDown("\0Q", 2);

  shell::EnterFileBook(line);
  EXPECT_EQ(RunProgram({{0, "\r"}, {3000, pageDown}, {3100, pageDown}, {3200, "\x1b"}, {6000, "\x1b"}}), 0);
  const std::string positions = FileBytes(state + "/folio/positions");
  EXPECT_NE(positions.find("\t01story.txt\t" + fs::canonical(here + "/story.txt").string() + "\n"), std::string::npos)
      << positions;
  EXPECT_EQ(positions.find("/cache/"), std::string::npos) << positions;

  ASSERT_EQ(chdir(here.c_str()), 0);
  SetModified(here + "/story.txt", 5000);  // changed: a new book in the cache
  shell::EnterFileBook(line);
  EXPECT_EQ(RunProgram({{0, "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "line 45") << ScreenDump();
  EXPECT_EQ(Entries(here + "/cache/folio").size(), 2u);

  shell::resumeReading = false;
  shell::KnowBookAs(nullptr);
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
