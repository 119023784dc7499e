// A state file replaced so that a power cut leaves the old file or the new one: the new
// bytes synced before the rename, the folder synced after it.
#include "console/files/state_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sync_recording.h"

namespace {

namespace fs = std::filesystem;

TEST(StateFileSyncTest, TheNewFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  testing_support::BookFolder folder;
  const std::string state = fs::canonical(folder.path()).string() + "/state";
  const std::string path = state + "/positions";
  ASSERT_EQ(console::WriteStateFile(path.c_str(), "old\n", 4), 0);
  testing_support::StartSyncRecording();
  ASSERT_EQ(console::WriteStateFile(path.c_str(), "new\n", 4), 0);
  const std::vector<std::string> seen = testing_support::StopSyncRecording();
  ASSERT_EQ(seen.size(), 3u) << ::testing::PrintToString(seen);
  EXPECT_TRUE(seen[0].starts_with("sync " + path + ".")) << seen[0];
  EXPECT_EQ(seen[1], "rename " + path);
  EXPECT_EQ(seen[2], "sync " + state);
  EXPECT_EQ(testing_support::FileBytes(path), "new\n");
}

}  // namespace
