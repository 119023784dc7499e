// Walks through chapters whose lines say their own numbers, with the movement keys in
// seeded random runs, and checks at every key read that the window invariants hold,
// that every row of the page shows the file line that belongs there, and that the page
// and the window are where a simple model of the commands, in file lines, puts them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;

// The commands in file lines: base is the number of file lines before slot 1 and slot
// the slot of the bottom line; the window holds file lines base+1 .. base+400.
struct Model {
  long long chapterLines;
  long long base = 0;
  int slot = 0;

  bool moreAfter() const { return chapterLines >= base + 400; }
  long long lastSlot() const { return moreAfter() ? viewer::EndUnknown : chapterLines - base; }

  void Open() { slot = chapterLines <= 23 ? static_cast<int>(chapterLines) : 24; }

  void Forward() {
    base += 300;
    slot -= 300;
  }

  void Press(std::string_view command) {
    if (command == Up || command == "H" || command == "\x05") {
      if (slot > 24) --slot;
    } else if (command == Down || command == "\x18") {
      if (slot < lastSlot()) ++slot;
    } else if (command == PageDown) {
      slot = slot + 23 > lastSlot() ? static_cast<int>(lastSlot()) : slot + 23;
    } else if (command == PageUp || command == "I" || command == "\x12") {
      slot = slot > 47 ? slot - 23 : 24;
    } else if (command == Home || command == "G" || command == "\x11R") {
      base = 0;
      slot = 24;
    } else if (command == End || command == "O" || command == "\x11\x03") {
      while (slot < lastSlot())
        if (++slot > 375 && moreAfter()) Forward();
    }
    if (slot > lastSlot()) slot = static_cast<int>(lastSlot());
    if (slot > 375 && moreAfter()) Forward();
    if (slot < 25 && base > 0) {
      base -= 300;
      slot += 300;
    }
  }
};

struct Expected {
  int current;
  long long bottomLine;
  bool moreBefore, moreAfter;
};

class PageWalk : public ::testing::Test {
 protected:
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // Reads the chapter with the commands and checks every key read against the model.
  void Walk(long long chapterLines, const std::vector<std::string>& commands) {
    SCOPED_TRACE("chapter of " + std::to_string(chapterLines) + " lines");
    StartProgram();
    toolkit::soundOn = false;
    WatchingBackend watch;
    OpenNumberedChapter(folder, chapterLines);

    Model model{chapterLines};
    model.Open();
    std::vector<Expected> expected;
    auto note = [&] {
      expected.push_back({model.slot, model.base + model.slot, model.base > 0, model.moreAfter()});
    };
    note();
    for (const std::string& command : commands) {
      model.Press(command);
      note();
    }

    size_t read = 0;
    int failures = 0;
    watch.beforeKey = [&] {
      if (failures > 3) return;  // a broken walk reports its first few keys only
      ASSERT_LT(read, expected.size());
      const Expected& want = expected[read];
      std::string after = read == 0 ? "the first page" : "command " + std::to_string(read - 1);
      std::string problems = ReadingProblems(chapterLines);
      Expected got{viewer::current, FileLineOfSlot(viewer::current), viewer::moreBefore, viewer::moreAfter};
      if (!problems.empty() || got.current != want.current || got.bottomLine != want.bottomLine ||
          got.moreBefore != want.moreBefore || got.moreAfter != want.moreAfter) {
        ++failures;
        ADD_FAILURE() << "after " << after << ": " << problems << " current " << got.current << " (model "
                      << want.current << "), bottom line " << got.bottomLine << " (model " << want.bottomLine
                      << ")";
      }
      ++read;
    };
    std::vector<std::string> script = commands;
    script.emplace_back(Esc);
    ScriptCommands(script);
    viewer::ViewChapter();
    EXPECT_EQ(read, expected.size());
  }

  testing_support::BookFolder folder;
};

// Runs of one command at a time, each run 1..30 presses long.
std::vector<std::string> RandomRuns(unsigned seed, int presses) {
  const std::vector<std::string> choices = {
      std::string(Up), std::string(Down), std::string(PageUp), std::string(PageDown), std::string(Up),
      std::string(Down), std::string(PageUp), std::string(PageDown), "H", "I", "\x05", "\x18", "\x12", "x",
      std::string(Home), std::string(End), "G", "O", "\x11R", "\x11\x03"};
  std::mt19937 random(seed);
  std::vector<std::string> commands;
  while (static_cast<int>(commands.size()) < presses) {
    const std::string& command = choices[random() % choices.size()];
    bool once = command == Home || command == End || command == "G" || command == "O" || command[0] == '\x11';
    int run = once ? 1 : static_cast<int>(random() % 30) + 1;
    for (int k = 0; k < run; ++k) commands.push_back(command);
  }
  return commands;
}

TEST_F(PageWalk, RandomRunsOfMovementKeys) {
  for (long long chapterLines : {0, 10, 23, 24, 25, 47, 48, 399, 400, 401, 700, 701, 1000, 3001}) {
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      Walk(chapterLines, RandomRuns(seed * 7919 + static_cast<unsigned>(chapterLines), 400));
    }
  }
}

TEST_F(PageWalk, ByPagesAndLinesThroughEveryWindowEdge) {
  for (long long chapterLines : {400, 401, 700, 1000, 1001}) {
    std::vector<std::string> commands;
    // Down to the end line by line, back to the start by pages, and the same the other way.
    for (int k = 0; k < chapterLines; ++k) commands.emplace_back(Down);
    for (int k = 0; k < chapterLines / 23 + 2; ++k) commands.emplace_back(PageUp);
    for (int k = 0; k < chapterLines / 23 + 2; ++k) commands.emplace_back(PageDown);
    for (int k = 0; k < chapterLines; ++k) commands.emplace_back(Up);
    Walk(chapterLines, commands);
  }
}

TEST_F(PageWalk, AChapterLongerThan32500LinesToItsEndAndBack) {
  const long long chapterLines = 40000;
  std::vector<std::string> commands = {std::string(End)};
  for (int k = 0; k < chapterLines / 23 + 2; ++k) commands.emplace_back(PageUp);
  commands.emplace_back(End);
  std::vector<std::string> more = RandomRuns(99, 300);
  commands.insert(commands.end(), more.begin(), more.end());
  Walk(chapterLines, commands);
}

}  // namespace
