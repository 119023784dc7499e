// The real folio while it makes the book of a FILE or of standard input: a break ends
// the book maker it runs and leaves no copy of standard input, with the status a break
// gives; the file size limit is an ordinary error.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/program_paths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;

class FileBookBreaks : public ::testing::Test {
 protected:
  testing_support::BookFolder folder;
  std::string root = folder.path() + "/cache/folio";

  // Starts folio with the arguments, standard input on input, standard error into the
  // file "errors", and the file size limit when one is given.
  pid_t Start(const std::string& program, const std::vector<std::string>& arguments, int input,
              rlim_t sizeLimit = RLIM_INFINITY) const {
    const std::string errors = folder.path() + "/errors";
    const std::string cache = folder.path() + "/cache";
    const pid_t child = fork();
    if (child == 0) {
      setenv("XDG_CACHE_HOME", cache.c_str(), 1);
      dup2(input, STDIN_FILENO);
      closefrom(STDERR_FILENO + 1);
      const int output = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
      const rlimit limit{sizeLimit, sizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return child;
  }

  // The copies of standard input in the cache, with their sizes.
  std::vector<std::string> Copies() const {
    std::vector<std::string> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
      if (entry.path().filename().string().starts_with(".input"))
        copies.push_back(entry.path().filename().string());
    return copies;
  }
};

int Status(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the test holds: what the program is seen doing, not a time it takes.
template <typename Test>
bool SeenWithin(Test test) {
  for (int tries = 0; tries < 3000; ++tries) {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(FileBookBreaks, TheFileSizeLimitIsAnOrdinaryErrorWhileStandardInputIsCopied) {
  folder.Write("long.txt", "Long\n\n" + std::string(300000, 'x') + "\n");
  const int input = open((folder.path() + "/long.txt").c_str(), O_RDONLY);
  const pid_t folio = Start(testing_support::FolioBinary(), {"--check", "-"}, input, 65536);
  close(input);
  EXPECT_EQ(Status(folio), 1);
  EXPECT_EQ(FileBytes(folder.path() + "/errors"),
            "folio: standard input: cannot be copied into the cache folder " + root + ": File too large\n");
  EXPECT_EQ(Copies(), std::vector<std::string>{});
}

TEST_F(FileBookBreaks, ABreakWhileStandardInputIsCopiedLeavesNoCopy) {
  signal(SIGPIPE, SIG_IGN);  // a folio that ended early is told by its status
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t folio = Start(testing_support::FolioBinary(), {"--check", "-"}, ends[0]);
    close(ends[0]);
    const std::string block(70000, 'x');  // more than the block the copy is written in
    ASSERT_EQ(write(ends[1], block.data(), block.size()), static_cast<ssize_t>(block.size()));
    EXPECT_TRUE(SeenWithin([this] {
      const std::vector<std::string> copies = Copies();
      std::error_code error;
      return copies.size() == 1 && fs::file_size(root + "/" + copies[0] + "/stdin", error) > 0;
    })) << "the copy is being made";
    kill(folio, signal);
    EXPECT_EQ(Status(folio), 255) << FileBytes(folder.path() + "/errors");
    close(ends[1]);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
  }
}

// folio-bind stands in as a script that says its process and waits: a break to folio
// ends it too, and folio waits for it before it ends.
TEST_F(FileBookBreaks, ABreakWhileTheBookIsMadeEndsTheBookMaker) {
  const std::string programs = folder.path() + "/programs";
  fs::create_directory(programs);
  fs::copy_file(testing_support::FolioBinary(), programs + "/folio");
  folder.Write("programs/folio-bind", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/bind.pid.new\"\n"
                                      "mv \"$(dirname \"$0\")/bind.pid.new\" \"$(dirname \"$0\")/bind.pid\"\n"
                                      "exec sleep 1000\n");
  fs::permissions(programs + "/folio-bind", fs::perms::owner_all);
  folder.Write("story.txt", "Story\n\nOnce.\n");
  const int input = open("/dev/null", O_RDONLY);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(programs + "/bind.pid");
    const pid_t folio = Start(programs + "/folio", {"--check", folder.path() + "/story.txt"}, input);
    ASSERT_TRUE(SeenWithin([&programs] { return fs::exists(programs + "/bind.pid"); })) << "the book maker started";
    const pid_t maker = std::stoi(FileBytes(programs + "/bind.pid"));
    kill(folio, signal);
    EXPECT_EQ(Status(folio), 255);
    const bool makerGone = kill(maker, 0) != 0 && errno == ESRCH;
    EXPECT_TRUE(makerGone) << "the book maker runs on alone";
    if (!makerGone) kill(maker, SIGKILL);
  }
  close(input);
}

}  // namespace
