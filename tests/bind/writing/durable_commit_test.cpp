// A book committed so that a power cut leaves one book whole: every file synced before
// the renames that name it, the folder synced before book.cfg is renamed into place and
// again at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_program.h"
#include "tests/support/book_folder.h"
#include "tests/support/sync_recording.h"

namespace {

namespace fs = std::filesystem;

TEST(DurableCommitTest, FilesAreSyncedBeforeTheirRenamesAndTheFolderAroundTheCommit) {
  testing_support::BookFolder folder;
  folder.Write("one.txt", "One\n\nThe first.\n");
  folder.Write("two.txt", "Two\n\nThe second.\n");
  const std::string book = fs::canonical(folder.path()).string() + "/book";
  std::ostringstream output, errors;
  ASSERT_EQ(bind::RunBind({"-o", "book", "one.txt"}, output, errors), 0) << errors.str();
  testing_support::StartSyncRecording();
  ASSERT_EQ(bind::RunBind({"--force", "-o", "book", "one.txt", "two.txt"}, output, errors), 0) << errors.str();
  const std::vector<std::string> seen = testing_support::StopSyncRecording();
  const std::string shown = ::testing::PrintToString(seen);
  const auto at = [&seen](const std::string& event) { return std::ranges::find(seen, event) - seen.begin(); };
  const auto firstRename = std::ranges::find_if(seen, [](const std::string& e) { return e.starts_with("rename "); });
  // book.cfg, the two chapters and the note of what the commit may leave: synced, all
  // before any of them is renamed.
  const long passingSyncs = std::count_if(seen.begin(), firstRename, [&book](const std::string& event) {
    return event.starts_with("sync " + book + "/.folio-bind-") && event.ends_with(".tmp");
  });
  EXPECT_EQ(passingSyncs, 4) << shown;
  const long commit = at("rename " + book + "/book.cfg");
  ASSERT_LT(commit, static_cast<long>(seen.size())) << shown;
  EXPECT_LT(at("rename " + book + "/02two.txt"), commit) << shown;
  EXPECT_EQ(seen[static_cast<size_t>(commit) - 1], "sync " + book) << shown;
  EXPECT_EQ(seen.back(), "sync " + book) << shown;
  EXPECT_GT(seen.size(), static_cast<size_t>(commit) + 1) << shown;
}

}  // namespace
