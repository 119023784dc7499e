// The sample book in book/: a well-formed book.cfg, every chapter readable, CR LF lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/files/text_file.h"
#include "shell/book_catalogue.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/program_paths.h"
#include "tests/support/run_program.h"
#include "toolkit/program_state.h"

namespace {

// Reads in binary so the CR LF pairs arrive untranslated. A file that cannot be opened adds
// nothing to the stream and gives an empty string.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Counts only lines closed by CR LF and steps past both bytes of each pair: "a\r\nb\r\nc" gives 2,
// as the unfinished "c" is left out.
long long LineCount(const std::string& bytes) {
  long long count = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
  return count;
}

class SampleBook : public ::testing::Test {
 protected:
  std::filesystem::path book;
  std::filesystem::path previous;
  void SetUp() override {
    book = std::filesystem::path(testing_support::SourceFolder()) / "book";
    ASSERT_TRUE(std::filesystem::is_directory(book)) << book << " is missing";
    previous = std::filesystem::current_path();
    // RunProgram runs the reader in the current directory, so the tests must stand in the book's
    // folder. The old directory is saved first, for TearDown to return to.
    std::filesystem::current_path(book);
  }
  void TearDown() override { std::filesystem::current_path(previous); }
};

TEST_F(SampleBook, OpensOnItsTitleScreenWithEveryChapterReadable) {
  // With no keys scripted the reader stops at its first wait for one; an exit status here would
  // mean that it ended by itself.
  EXPECT_EQ(testing_support::RunProgram({}), testing_support::KeysRanOut);
  EXPECT_TRUE(testing_support::ShowsTitleScreen());
  ASSERT_GE(shell::chapterCount, 4);  // several chapters and the QUIT entry
  EXPECT_LE(shell::chapterTitleWidth, shell::StoredTitleLength);
  EXPECT_NE(shell::chapterTitles[shell::chapterCount].view().find("QUIT"), std::string_view::npos);
  long long longest = 0;
  // Entries count from 1 and the last is QUIT, so the loop stops before chapterCount. With 4
  // entries it opens files 1 to 3.
  for (int k = 1; k < shell::chapterCount; ++k) {
    SCOPED_TRACE(std::string(shell::fileNames[k].view()));
    ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, shell::fileNames[k].view()), 0);
    // Closed at once, as the next chapter is opened through the same file variable.
    console::CloseTextFile(toolkit::chapterFile);
    const std::string bytes = Bytes(book / std::string(shell::fileNames[k].view()));
    longest = std::max(longest, LineCount(bytes));
  }
  EXPECT_GT(longest, 1000);
}

TEST_F(SampleBook, EveryFileEndsItsLinesWithCrLf) {
  for (const auto& entry : std::filesystem::directory_iterator(book)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = Bytes(entry.path());
    // An empty file would pass both scans below without a single check.
    ASSERT_FALSE(bytes.empty());
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
      ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "byte " << at;
    // The opposite direction: a CR inside the file must have its LF, while one as the very last
    // byte is accepted.
    for (size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', at + 1))
      ASSERT_TRUE(at + 1 == bytes.size() || bytes[at + 1] == '\n') << "byte " << at;
  }
}

}  // namespace
