// Resuming: a chapter left on a page opens on that page in the next run, with the line
// window as the keys would have left it; nothing is read or written without the setting;
// a state file that cannot be written never stops the reader; a shortened chapter opens
// at its end; a full state file gives up the chapter used longest ago.
#include "shell/reading_positions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/headless/headless_backend.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "tests/support/file_bytes.h"
#include "viewer/line_window.h"
#include "viewer/page_line.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeyBurst;
using testing_support::KeysRanOut;
using testing_support::NumberedLines;
using testing_support::RunProgram;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

const std::string Down("\0P", 2);
const std::string PageDown("\0Q", 2);
const std::string End("\0O", 2);

// Keys pressed one after the other: each waits for the one before, since keys typed
// while the line window moves are thrown away.
using Presses = std::vector<std::string>;

Presses Repeated(const std::string& key, int times) { return Presses(static_cast<size_t>(times), key); }

Presses operator+(Presses first, const Presses& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The first chapter opened at 0 ms, then the presses 100 ms apart.
std::vector<KeyBurst> Script(const std::string& chapter, const Presses& presses) {
  std::vector<KeyBurst> script = {{0, chapter}};
  long long at = 1000;
  for (const std::string& press : presses) script.push_back({at += 100, press});
  return script;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using testing_support::FileBytes;

// The page and the line window as they stand.
struct Place {
  std::vector<std::string> rows;  // rows 1..25
  int current, lastLine;
  long long fileLineMark;
  bool moreBefore, moreAfter;
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << "top row \"" << place.rows[0] << "\", bottom row \"" << place.rows[23] << "\", current " << place.current
       << ", lastLine " << place.lastLine << ", fileLineMark " << place.fileLineMark << ", moreBefore "
       << place.moreBefore << ", moreAfter " << place.moreAfter;
}

Place PlaceNow() {
  Place place{{}, viewer::current, viewer::lastLine, viewer::fileLineMark, viewer::moreBefore, viewer::moreAfter};
  for (int row = 1; row <= 25; ++row) place.rows.push_back(TrimmedRow(row));
  return place;
}

// Two chapters of a book, in a folder of their own, with the state folder beside it.
class Resuming : public ::testing::Test {
 protected:
  BookFolder folder;
  std::string state = folder.path() + "-state";

  void SetUp() override {
    BookLayout layout;
    layout.sound = "no sound";
    layout.chapters = {"Long", "Other"};
    layout.fileNames = {"long.txt", "other.txt"};
    folder.Write("book.cfg", ConfigText(layout));
    folder.Write("long.txt", NumberedLines("long", 5000));
    folder.Write("other.txt", NumberedLines("other", 300));
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    shell::resumeReading = true;
  }
  void TearDown() override {
    shell::resumeReading = false;
    unsetenv("XDG_STATE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
  }
  std::string PositionsFile() const { return state + "/folio/positions"; }

  // Opens the first chapter, presses keys, and stays there.
  Place PlaceAfter(const Presses& presses) {
    EXPECT_EQ(RunProgram(Script("\r", presses)), KeysRanOut);
    return PlaceNow();
  }
  // Opens the first chapter, presses keys, then leaves with leave and ends the reader.
  int ReadAndLeave(const Presses& presses, const std::string& leave = "\x1b") {
    return RunProgram(Script("\r", presses + Presses{leave, "\x1b"}));
  }
  Place PlaceOnOpening() { return PlaceAfter({}); }

  // One line of the state file: a page of a chapter of this book (or of another).
  std::string Line(long long page, const std::string& chapter, const std::string& book = "") const {
    return std::to_string(page) + "\t" + chapter + "\t" + (book.empty() ? folder.path() : book) + "\n";
  }
  // This reader leaves the chapter on the page ending at line: the steps of a visit
  // around the viewer, with the file changed by others at will while it is read.
  void LeaveChapter(const std::string& name, long long line) {
    static shell::FileName chapter;
    console::SetText(chapter, name);
    shell::BeginChapterVisit(chapter);
    viewer::shownLine = line;
    shell::EndChapterVisit();
  }
};

const std::string Header = "folio reading positions 1\n";

TEST_F(Resuming, AChapterOpensOnThePageItWasLeftOnWithTheWindowAsTheKeysLeftIt) {
  const Presses keys = Repeated(PageDown, 100) + Repeated(Down, 7);  // deep in the chapter, the window moved 7 times
  const Place left = PlaceAfter(keys);
  ASSERT_EQ(left.rows[0], "long 2308") << ScreenDump();
  ASSERT_TRUE(left.moreBefore);
  for (const std::string& leave : {std::string("\x1b"), std::string("Q")}) {
    std::filesystem::remove_all(state);
    ASSERT_EQ(ReadAndLeave(keys, leave), 0);
    EXPECT_EQ(PlaceOnOpening(), left) << "left with " << leave << "\n" << ScreenDump();
  }
}

// Keys typed with the Enter that opens the chapter, while the window moves on to the page
// it was left on, are thrown away as during End: the page is the one left.
TEST_F(Resuming, KeysTypedWhileTheChapterMovesToItsPageAreThrownAway) {
  const Presses keys = Repeated(PageDown, 100) + Repeated(Down, 7);
  const Place left = PlaceAfter(keys);
  ASSERT_EQ(ReadAndLeave(keys), 0);
  EXPECT_EQ(RunProgram({{0, "\r" + Down + PageDown + Down}}), KeysRanOut);
  EXPECT_EQ(PlaceNow(), left) << ScreenDump();
}

TEST_F(Resuming, EachChapterKeepsItsOwnPage) {
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 3)), 0);
  ASSERT_EQ(RunProgram(Script(Down + "\r", Repeated(PageDown, 5) + Presses{"\x1b", "\x1b"})), 0);
  EXPECT_EQ(PlaceOnOpening().rows[0], "long 70");
  EXPECT_EQ(RunProgram({{0, Down + "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(1), "other 116") << ScreenDump();
}

TEST_F(Resuming, ABreakSignalKeepsThePageShown) {
  const Place left = PlaceAfter(Repeated(PageDown, 40));
  console::headless::Start();
  for (const KeyBurst& burst : Script("\r", Repeated(PageDown, 40))) console::headless::AddKeys(burst.atMillis, burst.bytes);
  console::headless::AddBreak(10000);
  ASSERT_EQ(testing_support::RunReaderToEnd(), 255);
  EXPECT_EQ(PlaceOnOpening(), left) << ScreenDump();
}

TEST_F(Resuming, WithoutTheSettingNothingIsReadOrWritten) {
  shell::resumeReading = false;
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 40)), 0);
  EXPECT_FALSE(std::filesystem::exists(state));
  shell::resumeReading = true;
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 40)), 0);
  const std::string saved = FileBytes(PositionsFile());
  ASSERT_NE(saved.find("944\tlong.txt\t"), std::string::npos) << saved;
  shell::resumeReading = false;
  EXPECT_EQ(PlaceOnOpening().rows[0], "long 1");
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 2)), 0);
  EXPECT_EQ(FileBytes(PositionsFile()), saved);
}

TEST_F(Resuming, AStateFileThatCannotBeWrittenIsReportedOnceAtExitAndTheReaderReadsOn) {
  std::filesystem::create_directories(state);
  WriteFile(state + "/folio", "");  // a file where the folder should be; no permission stops root
  testing::internal::CaptureStderr();
  const int status = ReadAndLeave(Repeated(PageDown, 2) + Presses{"\x1b", "\r", PageDown});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "folio: cannot save the reading positions in " + PositionsFile() + ": Not a directory\n");
  EXPECT_EQ(PlaceOnOpening().rows[0], "long 1") << ScreenDump();
}

TEST_F(Resuming, AStateFileOfSomethingElseIsLeftAsItIs) {
  std::filesystem::create_directories(state + "/folio");
  WriteFile(PositionsFile(), "not reading positions\n");
  testing::internal::CaptureStderr();
  const int status = ReadAndLeave(Repeated(PageDown, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "folio: " + PositionsFile() + " holds no reading positions; it was left as it is\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FileBytes(PositionsFile()), "not reading positions\n");
}

TEST_F(Resuming, AChapterThatBecameShorterOpensAtItsEnd) {
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 100)), 0);
  folder.Write("long.txt", NumberedLines("long", 1000));
  const Place atEnd = PlaceAfter({End});
  ASSERT_EQ(atEnd.rows[23], "long 1000");
  EXPECT_EQ(PlaceOnOpening(), atEnd) << ScreenDump();
}

TEST_F(Resuming, AFullStateFileGivesUpTheChapterUsedLongestAgo) {
  std::string bytes = "folio reading positions 1\n";
  for (int k = 1; k <= shell::RememberedChapters; ++k)
    bytes += std::to_string(100 + k) + "\tchap.txt\t/books/number " + std::to_string(k) + "\n";
  std::filesystem::create_directories(state + "/folio");
  WriteFile(PositionsFile(), bytes);
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 2)), 0);
  const std::string saved = FileBytes(PositionsFile());
  const std::string expected = "folio reading positions 1\n70\tlong.txt\t" + folder.path() + "\n" +
                               bytes.substr(26, bytes.rfind("300\t") - 26);
  EXPECT_EQ(saved, expected);
}

// Damaged lines of the state file are passed over, and so is a later copy of a chapter.
TEST_F(Resuming, DamagedLinesAndLaterCopiesArePassedOver) {
  const std::string book = "\tlong.txt\t" + folder.path() + "\n";
  std::filesystem::create_directories(state + "/folio");
  WriteFile(PositionsFile(), "folio reading positions 1\n"
                             "x7" + book + "0" + book + "\t" + book + "12\tlong.txt\n" + "15\tlong\\x2.txt\t" +
                                 folder.path() + "\n" + "93" + book + "500" + book);
  EXPECT_EQ(PlaceOnOpening().rows[23], "long 93") << ScreenDump();
}

TEST_F(Resuming, NamesAndPathsWithTabsAndLineEndsComeBackWhole) {
  BookLayout layout;
  layout.sound = "no sound";
  layout.chapters = {"Odd"};
  layout.fileNames = {"a\tb\\c.txt"};
  folder.Write("book.cfg", ConfigText(layout));
  std::filesystem::create_directories(folder.path() + "/a\tb");
  folder.Write("a\tb/c.txt", NumberedLines("odd", 500));
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 4)), 0);
  EXPECT_NE(FileBytes(PositionsFile()).find("116\ta\\x09b\\x5Cc.txt\t"), std::string::npos) << FileBytes(PositionsFile());
  EXPECT_EQ(PlaceOnOpening().rows[23], "odd 116") << ScreenDump();
}

// Two readers of one book at once: each save reads the file again and changes only the
// pages its reader moved, so the other reader's pages stay, whichever saved last.
TEST_F(Resuming, TwoReadersAtOnceKeepEachOthersPages) {
  std::filesystem::create_directories(state + "/folio");
  WriteFile(PositionsFile(), Header + Line(116, "other.txt") + Line(9, "long.txt", "/another/book"));
  shell::StartResuming();  // this reader starts and opens a chapter
  WriteFile(PositionsFile(), Header + Line(200, "other.txt") + Line(9, "long.txt", "/another/book"));  // the other saves
  LeaveChapter("long.txt", 70);
  EXPECT_EQ(FileBytes(PositionsFile()),
            Header + Line(70, "long.txt") + Line(200, "other.txt") + Line(9, "long.txt", "/another/book"));
  WriteFile(PositionsFile(), Header + Line(300, "other.txt") + Line(80, "long.txt"));  // the other saves again
  LeaveChapter("other.txt", 150);
  EXPECT_EQ(FileBytes(PositionsFile()), Header + Line(150, "other.txt") + Line(80, "long.txt"));
}

// A reader that finds the file locked waits for the holder's save and reads that save.
TEST_F(Resuming, ASaveWaitsForTheLockAndKeepsWhatTheHolderSaved) {
  std::filesystem::create_directories(state + "/folio");
  shell::StartResuming();
  const int lock = open((PositionsFile() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WriteFile(PositionsFile(), Header + Line(116, "other.txt"));
    close(lock);
  });
  LeaveChapter("long.txt", 70);
  holder.join();
  EXPECT_EQ(FileBytes(PositionsFile()), Header + Line(70, "long.txt") + Line(116, "other.txt"));
}

// A lock held for longer than any save takes is not waited for without end: the page is
// not saved, the file stays as it is, and the exit says why.
TEST_F(Resuming, ALockHeldTooLongIsReportedAndTheFileLeftAsItIs) {
  std::filesystem::create_directories(state + "/folio");
  WriteFile(PositionsFile(), Header + Line(116, "other.txt"));
  const int lock = open((PositionsFile() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  testing::internal::CaptureStderr();
  const int status = ReadAndLeave(Repeated(PageDown, 2));
  const std::string errors = testing::internal::GetCapturedStderr();
  close(lock);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "folio: cannot save the reading positions in " + PositionsFile() + ": another reader kept it locked\n");
  EXPECT_EQ(FileBytes(PositionsFile()), Header + Line(116, "other.txt"));
}

// A save killed between making its temporary and renaming it leaves positions.XXXXXX;
// the next save removes such names and nothing else.
TEST_F(Resuming, TemporariesOfKilledSavesAreRemovedByTheNextSave) {
  const std::string folio = state + "/folio/";
  std::filesystem::create_directories(folio);
  const std::vector<std::string> stale = {"positions.a8Zq0x", "positions.XXXXXX", "positions.000000"};
  const std::vector<std::string> kept = {"positions.a8Zq0", "positions.a8Zq0xy", "positions.a8-q0x", "other.a8Zq0x",
                                         "positions_a8Zq0x"};
  for (const std::string& name : stale) WriteFile(folio + name, "half a save");
  for (const std::string& name : kept) WriteFile(folio + name, "not a save");
  ASSERT_EQ(ReadAndLeave(Repeated(PageDown, 2)), 0);
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folio + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folio + name)) << name;
  EXPECT_EQ(FileBytes(PositionsFile()), Header + Line(70, "long.txt"));
}

}  // namespace
