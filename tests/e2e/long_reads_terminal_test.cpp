// Long reads in a real terminal, in tmux: the loading message and the new page reach the
// terminal while a Page Up rereads a long chapter from its start, and a break signal ends
// the reader within a second while it reads a line without end, in a chapter, in
// book.cfg and while printing. The long lines are runs of NUL bytes in sparse files.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/reader_session.h"

namespace {

using e2e::ReaderRun;
using e2e::Trimmed;

constexpr char LoadingMessage[] = "                      Loading file, please wait one moment";

// Writes start, then size NUL bytes without writing them, then end.
void WriteSparse(const std::string& path, const std::string& start, long long size, const std::string& end = "") {
  std::ofstream(path, std::ios::binary) << start;
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(start.size()) + size), 0);
  std::ofstream(path, std::ios::binary | std::ios::app) << end;
}

std::string NumberedLines(int first, int last) {
  std::string bytes;
  for (int n = first; n <= last; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  return bytes;
}

// A book of one chapter, chapter.txt, in a folder of the run's own.
std::string BookFolder(const ReaderRun& run) {
  std::string book = run.folder() + "/book";
  std::filesystem::create_directory(book);
  std::string config = "LONG READS\r\n\r\n\r\n\r\n\r\n\r\n\r\nThe chapter\r\n";
  for (int line = 9; line <= 27; ++line) config += "\r\n";
  std::ofstream(book + "/book.cfg", std::ios::binary) << config << "chapter.txt\r\n";
  return book;
}

// The reader ends with the break status, the terminal restored, within a second of the
// signal.
void ExpectEndedBySignal(ReaderRun& run) {
  int pid = run.FolioPid();
  ASSERT_GT(pid, 0);
  auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding(5000);
  ASSERT_TRUE(ending.has_value()) << run.Dump();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1500));
  EXPECT_EQ(ending->status, 255);
  EXPECT_EQ(ending->modes, "icanon echo");
}

TEST(LongReadsTerminal, PageUpThatRereadsTheChapterShowsTheNewPageAndTheLoadingMessage) {
  ReaderRun run;
  std::string book = BookFolder(run);
  // Line 1 is half a gigabyte of NULs, which every reread from the start reads through.
  WriteSparse(book + "/chapter.txt", "", 512LL << 20, "\r\n" + NumberedLines(2, 1000));
  run.Start(book);
  ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
  run.session.SendKeys({"Enter"});
  ASSERT_TRUE(run.WaitForRow(25, e2e::StatusLine, 20000)) << run.Dump();
  // Sixteen Page Downs: slot 392, and the window moves on to lines 301..700.
  for (int k = 0; k < 16; ++k) run.session.SendKeys({"NPage"});
  ASSERT_TRUE(run.WaitForRow(24, "line 392", 20000)) << run.Dump();
  ASSERT_TRUE(run.WaitForRow(25, e2e::StatusLine, 20000)) << run.Dump();
  // Three Page Ups: slot 24, and the window moves back, rereading from the start.
  run.session.SendKeys({"PPage", "PPage", "PPage"});
  EXPECT_TRUE(run.WaitForScreen(
      [](const std::vector<std::string>& rows) { return rows[23] == "line 324" && rows[24] == Trimmed(LoadingMessage); },
      20000))
      << run.Dump();
  EXPECT_TRUE(run.WaitForRow(25, e2e::StatusLine, 20000)) << run.Dump();
  EXPECT_EQ(run.Screen()[23], "line 324");
  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
  run.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding(20000);
  ASSERT_TRUE(ending.has_value()) << run.Dump();
  EXPECT_EQ(ending->status, 0);
}

TEST(LongReadsTerminal, ABreakSignalEndsTheReadOfALineWithoutEnd) {
  enum class Where { Chapter, PageMap, Config, Printing };
  const char* const names[] = {"a chapter", "a chapter that is a link to /proc/self/pagemap", "book.cfg", "printing"};
  for (Where where : {Where::Chapter, Where::PageMap, Where::Config, Where::Printing}) {
    SCOPED_TRACE(names[static_cast<int>(where)]);
    ReaderRun run;
    std::string book = BookFolder(run);
    const long long endless = 64LL << 30;  // minutes to read
    if (where == Where::Config) WriteSparse(book + "/book.cfg", "", endless);
    if (where == Where::Chapter) WriteSparse(book + "/chapter.txt", "", endless);
    if (where == Where::PageMap) std::filesystem::create_symlink("/proc/self/pagemap", book + "/chapter.txt");
    if (where == Where::Printing) WriteSparse(book + "/chapter.txt", NumberedLines(1, 400), endless);
    run.Start(book);
    if (where != Where::Config) {
      ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
      run.session.SendKeys({"Enter"});
    }
    if (where == Where::Chapter || where == Where::PageMap) {
      // The loading message is on the terminal while the line is read.
      ASSERT_TRUE(run.WaitForRow(25, LoadingMessage)) << run.Dump();
    }
    if (where == Where::Printing) {
      ASSERT_TRUE(run.WaitForRow(25, e2e::StatusLine)) << run.Dump();
      run.session.SendText("p");
      ASSERT_TRUE(run.session.WaitForText("press <Y>. Press <N> to abort.")) << run.Dump();
      run.session.SendText("y");
      // The print question gives way to the cleared page while the chapter is read.
      ASSERT_TRUE(run.WaitForScreen([](const std::vector<std::string>& rows) {
        for (size_t row = 0; row < 24; ++row)
          if (!rows[row].empty()) return false;
        return true;
      })) << run.Dump();
    }
    if (where == Where::Config) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ExpectEndedBySignal(run);
  }
}

}  // namespace
