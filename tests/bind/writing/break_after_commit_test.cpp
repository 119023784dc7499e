// A break that comes once book.cfg is in place does not end folio-bind as if the book
// were not made: the run finishes its clean-up and its status is the new book's.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_program.h"
#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

// Takes what is written; SIGTERM arrives at the run's first report after the commit, the
// count of characters code page 437 lacks.
class BreakAtReport : public std::streambuf {
 protected:
  int overflow(int c) override {
    seen_ += static_cast<char>(c);
    if (seen_.find("code page 437") != std::string::npos && !sent_) {
      sent_ = true;
      raise(SIGTERM);
    }
    return c;
  }

 private:
  std::string seen_;
  bool sent_ = false;
};

TEST(BreakAfterCommitTest, ABreakAfterTheCommitEndsTheRunAsTheNewBooksMaker) {
  testing_support::BookFolder folder;
  folder.Write("old.txt", "Old\n\nThe old text.\n");
  folder.Write("new.txt", "New\n\nThe new text \u2192 here.\n");
  const pid_t child = fork();
  if (child == 0) {
    std::ostringstream output, quiet;
    if (bind::RunBind({"-o", "book", "old.txt"}, output, quiet) != 0) _exit(100);
    BreakAtReport breaking;
    std::ostream errors(&breaking);
    _exit(bind::RunBind({"--force", "-o", "book", "new.txt"}, output, errors));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : std::to_string(status));
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator("book")) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"01new.txt", "book.cfg"})) << "the old chapter and the lock are gone";
}

}  // namespace
