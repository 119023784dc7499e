// The real folio-bind run with its output going nowhere: a write that fails is told on
// standard error and its error number is the exit status, as folio does it; and the
// version it gives is the one its manual page carries.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/book_folder.h"
#include "tests/support/program_paths.h"
#include "tests/support/file_bytes.h"

namespace {

using testing_support::BookFolder;

using testing_support::FileBytes;

struct StreamCase {
  const char* arguments;    // with the shell's redirections of standard output
  const char* errorsTo;     // where standard error goes: a file of the test, or a device
  int status;
  std::string errors;       // when standard error went to the test's file
  const char* outputFile;   // a file the run must have made; none when null
};

TEST(BindProgramRun, AFailedWriteIsToldAndItsNumberIsTheStatus) {
  BookFolder folder;
  folder.Write("quote.txt", "\u201Cquoted\u201D\n");
  folder.Write("plain.txt", "plain\n");
  const std::string noSpace = "folio-bind: cannot write to standard output: No space left on device\n";
  const StreamCase cases[] = {
      {"--help >/dev/full", "errors", 28, noSpace, nullptr},
      {"-V >/dev/full", "errors", 28, noSpace, nullptr},
      {"-hV >&-", "errors", 9, "folio-bind: cannot write to standard output: Bad file descriptor\n", nullptr},
      {"--help >help", "errors", 0, "", "help"},
      {"-o one quote.txt", "/dev/full", 28, "", "one/01quote.txt"},
      {"-o two plain.txt >/dev/full", "/dev/full", 0, "", "two/01plain.txt"},
      {"-o three quote.txt >/dev/full", "errors", 0,
       "folio-bind: quote.txt: 2 characters not in code page 437, written in Latin letters\n",
       "three/01quote.txt"},
  };
  for (const StreamCase& test : cases) {
    SCOPED_TRACE(test.arguments + std::string(" 2>") + test.errorsTo);
    std::filesystem::remove("errors");
    const std::string command =
        std::string("'") + FOLIO_BIND_PATH + "' " + test.arguments + " 2>" + test.errorsTo;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), test.status);
    EXPECT_EQ(FileBytes("errors"), test.errors);
    if (test.outputFile != nullptr) {
      EXPECT_TRUE(std::filesystem::exists(test.outputFile));
    }
  }
  EXPECT_TRUE(FileBytes("help").starts_with("Usage: folio-bind "));
}

TEST(BindProgramRun, TheVersionIsTheOneTheManualPageCarries) {
  BookFolder folder;
  const int status = std::system((std::string("'") + FOLIO_BIND_PATH + "' --vers >version").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(FileBytes("version"), "folio-bind (FOLIOVANTERIUM) " FOLIO_VERSION "\n");
  const std::string manual = FileBytes(testing_support::SourceFolder() + "/doc/folio-bind.1");
  const std::string heading = manual.substr(0, manual.find('\n'));
  EXPECT_TRUE(heading.starts_with(".TH FOLIO-BIND 1 ")) << heading;
  EXPECT_TRUE(heading.ends_with(" \"FOLIOVANTERIUM " FOLIO_VERSION "\" \"User Commands\"")) << heading;
}

// Memory that runs out is one line and status 1, with nothing written: an xz text whose
// decoder asks for its 64 MiB dictionary, under an address-space limit that leaves the
// program room to start but not that.
TEST(BindProgramRun, MemoryThatRunsOutIsOneLineAndNothingIsWritten) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than such a limit leaves";
#endif
  BookFolder folder;
  const char text[] =
    "\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x02\x00\x21\x01\x1c\x00\x00\x00\x10\xcf\x58\xcc"
    "\x01\x00\x0c\x61\x20\x73\x68\x6f\x72\x74\x20\x74\x65\x78\x74\x0a\x00\x00\x00\x00\x12\xbf\xc1\x4a"
    "\xc6\x8c\x8c\xd2\x00\x01\x25\x0d\x71\x19\xc4\xb6\x1f\xb6\xf3\x7d\x01\x00\x00\x00\x00\x04\x59\x5a";
  folder.Write("short.txt.xz", std::string(text, sizeof text - 1));  // "a short text\n", xz -9
  const std::string bind = std::string("'") + FOLIO_BIND_PATH + "' -o ";
  const int status = std::system(("ulimit -v 90000; " + bind + "limited short.txt.xz 2>errors").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(FileBytes("errors"), "folio-bind: out of memory\n");
  EXPECT_FALSE(std::filesystem::exists("limited"));
  ASSERT_EQ(std::system((bind + "free short.txt.xz").c_str()), 0);
  EXPECT_EQ(FileBytes("free/01short.txt"), "a short text\r\n");
}

}  // namespace
