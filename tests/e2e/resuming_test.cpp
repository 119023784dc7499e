// Resuming end to end: the real reader, told with --resume, is left deep in the sample
// book's long chapter; started again, told with FOLIO_RESUME=on, it opens that chapter on
// the same page. Without the setting the chapter opens at its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/reader_session.h"
#include "tests/support/program_paths.h"

namespace {

using e2e::ReaderRun;
using e2e::ReadingScreen;
using Rows = std::vector<std::string>;

constexpr int AlmanacEntry = 5;

// Opens the almanac from the title screen; true once rows 1..25 are expected.
bool OpenAlmanac(ReaderRun& run, const Rows& expected) {
  if (!run.session.WaitForText("Use arrow keys to select chapter,")) return false;
  for (int k = 1; k < AlmanacEntry; ++k) run.session.SendKeys({"Down"});
  run.session.SendKeys({"Enter"});
  return run.WaitForScreen([&](const Rows& rows) { return rows == expected; });
}

bool LeaveAndEnd(ReaderRun& run) {
  run.session.SendKeys({"Escape"});
  if (!run.session.WaitForText("Use arrow keys to select chapter,")) return false;
  run.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding();
  return ending.has_value() && ending->status == 0;
}

TEST(Resuming, TheRealReaderOpensAChapterOnThePageItWasLeftOn) {
  ASSERT_EQ(testing_support::MissingProgramPaths(), "");
  const std::string book = e2e::SampleBookFolder();
  const Rows almanac = e2e::FileLines(book + "/almanac.txt");
  ASSERT_GT(almanac.size(), 1000u);

  ReaderRun first;
  const std::string state = "XDG_STATE_HOME=" + first.folder() + "/state";
  first.Start(book, {.environment = {state}, .arguments = "--resume"});
  ASSERT_TRUE(OpenAlmanac(first, ReadingScreen(almanac, 1))) << first.Dump();
  // Forty pages on, each waited for with its status line, so that no key falls into a
  // move of the window, which throws keys away.
  for (size_t page = 1; page <= 40; ++page) {
    first.session.SendKeys({"NPage"});
    const Rows expected = ReadingScreen(almanac, 23 * page + 1);
    ASSERT_TRUE(first.WaitForScreen([&](const Rows& rows) { return rows == expected; })) << page << "\n" << first.Dump();
  }
  const Rows left = ReadingScreen(almanac, 921);
  ASSERT_EQ(first.Screen(), left);
  ASSERT_TRUE(LeaveAndEnd(first)) << first.Dump();
  EXPECT_EQ(first.Errors(), "");

  ReaderRun again;
  again.Start(book, {.environment = {state, "FOLIO_RESUME=on"}});
  EXPECT_TRUE(OpenAlmanac(again, left)) << again.Dump();
  ASSERT_TRUE(LeaveAndEnd(again)) << again.Dump();

  ReaderRun without;
  without.Start(book, {.environment = {state}});
  EXPECT_TRUE(OpenAlmanac(without, ReadingScreen(almanac, 1))) << without.Dump();
  ASSERT_TRUE(LeaveAndEnd(without)) << without.Dump();
  EXPECT_EQ(again.Errors() + without.Errors(), "");
}

// Left from the small-window notice, the reader ends as from its menu: the page it was
// on is kept, and the next start opens the chapter there.
TEST(Resuming, LeavingFromTheSmallWindowNoticeKeepsThePage) {
  ASSERT_FALSE(e2e::FolioBinary().empty()) << "FOLIO_BINARY is not set";
  const std::string book = e2e::SampleBookFolder();
  const Rows almanac = e2e::FileLines(book + "/almanac.txt");

  ReaderRun first;
  const std::string state = "XDG_STATE_HOME=" + first.folder() + "/state";
  first.Start(book, {.environment = {state}, .arguments = "--resume"});
  ASSERT_TRUE(OpenAlmanac(first, ReadingScreen(almanac, 1))) << first.Dump();
  first.session.SendKeys({"NPage"});
  const Rows left = ReadingScreen(almanac, 24);
  ASSERT_TRUE(first.WaitForScreen([&](const Rows& rows) { return rows == left; })) << first.Dump();
  first.session.Resize(80, 24);
  ASSERT_TRUE(first.session.WaitForText("Esc, Q or Ctrl-C ends the reader.")) << first.Dump();
  first.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = first.WaitForEnding();
  ASSERT_TRUE(ending.has_value()) << first.Dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(ending->modes, "icanon echo");
  EXPECT_EQ(first.Errors(), "");

  ReaderRun again;
  again.Start(book, {.environment = {state, "FOLIO_RESUME=on"}});
  EXPECT_TRUE(OpenAlmanac(again, left)) << again.Dump();
  ASSERT_TRUE(LeaveAndEnd(again)) << again.Dump();
}

}  // namespace
