// The reader's keys as terminal emulators send them, end to end on the sample book: Alt
// with Enter, Backspace, Tab and Esc leave neither the menu nor a chapter, and Ctrl-X
// and Ctrl-E sent in xterm's modifyOtherKeys form and the "CSI u" form move the page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/reader_session.h"

namespace {

using e2e::ReaderRun;
using e2e::ReadingScreen;
using Rows = std::vector<std::string>;

constexpr int HarbourEntry = 2;
constexpr char MenuText[] = "Use arrow keys to select chapter,";

// Bytes as the terminal sends them for one key press.
void Press(ReaderRun& run, const std::string& bytes) {
  std::vector<std::string> keys = {"-H"};
  for (char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    keys.push_back(hex);
  }
  run.session.SendKeys(keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // longer than the Esc's quiet time
}

const std::string Esc = "\x1b";
const std::vector<std::string> altWithControls = {Esc + "\r", Esc + "\x7f", Esc + "\t", Esc + Esc};

class ReaderKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::FolioBinary().empty()) << "FOLIO_BINARY is not set";
    ASSERT_FALSE(book.empty()) << "FOLIO_SOURCE is not set";
  }
  void TearDown() override { EXPECT_EQ(run.Errors(), ""); }

  const std::string book = e2e::SampleBookFolder();
  ReaderRun run;
};

TEST_F(ReaderKeysTest, AltWithAControlKeyLeavesNeitherTheMenuNorTheChapter) {
  run.Start(book);
  ASSERT_TRUE(run.session.WaitForText(MenuText)) << run.Dump();
  for (const std::string& key : altWithControls) Press(run, key);
  ASSERT_TRUE(run.WaitUntilStill(200));
  EXPECT_TRUE(run.session.WaitForText(MenuText, 100)) << run.Dump();
  EXPECT_FALSE(run.WaitForEnding(100));

  const Rows harbour = e2e::FileLines(book + "/harbour.txt");
  run.session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(harbour, 1); })) << run.Dump();
  for (const std::string& key : altWithControls) Press(run, key);
  ASSERT_TRUE(run.WaitUntilStill(200));
  EXPECT_EQ(run.Screen(), ReadingScreen(harbour, 1));
}

TEST_F(ReaderKeysTest, ModifiedKeysInXtermsAndTheCsiUFormsMoveThePage) {
  const Rows harbour = e2e::FileLines(book + "/harbour.txt");
  run.Start(book);
  ASSERT_TRUE(run.session.WaitForText(MenuText)) << run.Dump();
  for (int k = 1; k < HarbourEntry; ++k) run.session.SendKeys({"Down"});
  run.session.SendKeys({"Enter"});
  ASSERT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(harbour, 1); })) << run.Dump();
  Press(run, Esc + "[27;5;120~");  // Ctrl-X: a line on
  EXPECT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(harbour, 2); })) << run.Dump();
  Press(run, Esc + "[120;5u");
  EXPECT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(harbour, 3); })) << run.Dump();
  Press(run, Esc + "[101;5u");  // Ctrl-E: a line back
  EXPECT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(harbour, 2); })) << run.Dump();
}

}  // namespace
