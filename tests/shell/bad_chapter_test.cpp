// Chapters no book should hold but real machines produce: binary bytes, lines of
// megabytes, nothing but line ends or no line end at all, files that shrink or grow
// between two key presses, files deleted while open, and names of things that are no
// readable file. The reader must stay within its buffers, report what it cannot read,
// and go on wherever it can.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::MarkedEntry;
using testing_support::ScreenDump;
using testing_support::ShowsTitleScreen;
using testing_support::TrimmedRow;

constexpr const char* NothingFoundText =
    "     Nothing found.                               Press any key to continue.";
constexpr const char* HitQuestionStart = "        Press [Enter] to continue search.";

// A book of one chapter, its file named name.
void WriteBook(const BookFolder& folder, const std::string& name) {
  BookLayout layout;
  layout.chapters = {"The Chapter"};
  layout.fileNames = {name};
  folder.Write("book.cfg", ConfigText(layout));
}

// Runs the whole reader as RunProgram does, the bursts ten seconds apart, and calls
// atWait(k) the k-th time the program waits for a key (before burst k arrives), with
// the state as the program left it.
int RunWatched(const std::vector<std::string>& bursts, const std::function<void(int)>& atWait) {
  console::headless::Start();
  WatchingBackend watch;
  int waits = 0;
  watch.beforeKey = [&] { atWait(waits++); };
  long long at = 0;
  for (const std::string& burst : bursts) console::headless::AddKeys(at += 10000, burst);
  return testing_support::RunReaderToEnd();
}

// What holds in the line window whatever the chapter holds; empty when all of it does.
// While a search reports that it found nothing, current is one past the last line.
std::string WindowStateProblems(bool atPage) {
  using namespace viewer;
  std::string state = " (current " + std::to_string(current) + ", lastLine " + std::to_string(lastLine) +
                      ", fileLineMark " + std::to_string(fileLineMark) + ")";
  if ((lastLine == EndUnknown) != moreAfter) return "lastLine is EndUnknown exactly when moreAfter" + state;
  if (!moreAfter && (lastLine < 0 || lastLine > 399)) return "a known end lies in slots 0..399" + state;
  if (moreBefore || moreAfter) {
    long long before = fileLineMark - 400;
    if (before < 0 || before % 300 != 0 || moreBefore != (before > 0)) return "the window starts at 1 + 300k" + state;
  } else if (fileLineMark != lastLine) {
    return "a whole chapter has fileLineMark = lastLine" + state;
  }
  if (current < 0 || current > lastLine + (atPage ? 0 : 1) || current > 400)
    return "0 <= current <= lastLine, 400" + state;
  for (int slot = 1; slot <= 400; ++slot)
    if (lines[slot].length < 0 || lines[slot].length > 80) return "slot " + std::to_string(slot) + " overflows";
  return {};
}

// The page window, rows 1..24, is active, as the reading screen leaves it between keys.
bool PageWindowActive() {
  int x1, y1, x2, y2;
  console::WindowBounds(x1, y1, x2, y2);
  return x1 == 1 && y1 == 1 && x2 == 80 && y2 == 24;
}

std::vector<std::string> PageRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 24; ++row) rows.push_back(testing_support::RowText(row));
  return rows;
}

// ---------------------------------------------------------------------------------
// Odd contents, read through the whole program with every movement key and a search.

struct ContentCase {
  const char* name;
  std::string bytes;
  std::optional<std::string> firstRow;  // row 1 of the first page, trailing blanks trimmed
  std::string phrase;
  std::optional<bool> found;  // whether the search finds the phrase, when it is certain
};

std::string AllByteValues(int times, bool withEndMark) {
  std::string bytes;
  for (int k = 0; k < times; ++k)
    for (int value = 0; value < 256; ++value)
      if (withEndMark || value != 26) bytes += static_cast<char>(value);
  return bytes;
}

std::string RandomBytes(unsigned seed, size_t size) {
  std::mt19937 random(seed);
  std::string bytes(size, ' ');
  for (char& byte : bytes) {
    do byte = static_cast<char>(random() & 0xFF);
    while (byte == 26);  // an end mark would end the chapter within its first lines
  }
  return bytes;
}

std::string Repeated(std::string_view piece, size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += piece;
  return bytes;
}

std::vector<ContentCase> ContentCases() {
  const std::string lorem = Repeated("lorem ipsum dolor sit amet, ", 6 << 20);
  std::string unixLines;
  for (int k = 1; k <= 2000; ++k) unixLines += "line " + std::to_string(k) + "\n";
  return {
      {"a megabyte of NUL bytes", std::string(1 << 20, '\0'), std::string(80, '\0'), "x", false},
      {"all 256 byte values, repeated: the end mark ends it after two lines", AllByteValues(4000, true),
       std::nullopt, "x", false},
      {"all byte values but the end mark, repeated", AllByteValues(4000, false), std::nullopt, "abc", true},
      {"random bytes, seed 1", RandomBytes(1, 1 << 20), std::nullopt, "zq", std::nullopt},
      {"random bytes, seed 2", RandomBytes(2, 1 << 20), std::nullopt, "a", std::nullopt},
      {"a single line of 6 MB", lorem, lorem.substr(0, 80), "ipsum", true},
      {"a line of 6 MB between two short ones", "first\r\n" + lorem + "\r\nlast\r\n", "first", "last", true},
      {"a million CRs: empty lines only", std::string(1000000, '\r'), "", "x", false},
      {"half a million CR LF pairs", Repeated("\r\n", 1000000), "", "x", false},
      {"LF line ends only: one line", unixLines, "line 1", "line 3", true},
      {"no line end at all", "a chapter with no line end at all", "a chapter with no line end at all", "end", true},
      {"an empty file", "", "", "x", false},
      {"an end mark first", "\x1a" "text after the end mark\r\n", "", "text", false},
  };
}

TEST(BadChapter, OddContentsAreReadWithEveryKeyAndTheMenuComesBack) {
  for (const ContentCase& c : ContentCases()) {
    SCOPED_TRACE(c.name);
    BookFolder folder;
    WriteBook(folder, "chap.txt");
    folder.Write("chap.txt", c.bytes);
    // Waits: 0 menu, 1 first page, 2..6 after Down, Page Down, End, Page Up, Home,
    // 7 the search's answer, 8 the page again, 9 the menu again.
    const std::vector<std::string> bursts = {"\r",  std::string(Down), std::string(PageDown), std::string(End),
                                             std::string(PageUp), std::string(Home), "S" + c.phrase + "\r",
                                             "x",   std::string(Esc),  std::string(Esc)};
    std::vector<std::string> firstPage;
    int waits = 0;
    int status = RunWatched(bursts, [&](int wait) {
      waits = wait + 1;
      SCOPED_TRACE("wait " + std::to_string(wait));
      if (wait == 0 || wait == 9) {
        EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
        EXPECT_EQ(MarkedEntry(), 1);
        return;
      }
      EXPECT_EQ(WindowStateProblems(wait != 7), "");
      if (wait == 7) {
        std::string answer = TrimmedRow(25);
        bool found = answer.rfind(HitQuestionStart, 0) == 0;
        EXPECT_TRUE(found || answer == NothingFoundText) << answer;
        if (c.found) {
          EXPECT_EQ(found, *c.found) << answer;
        }
        return;
      }
      EXPECT_EQ(StatusRow(), StatusText) << ScreenDump();
      EXPECT_TRUE(PageWindowActive());
      if (wait == 1) {
        firstPage = PageRows();
        if (c.firstRow) {
          EXPECT_EQ(TrimmedRow(1), *c.firstRow) << ScreenDump();
        }
      }
      if (wait == 6) {
        EXPECT_EQ(PageRows(), firstPage) << "Home shows the first page again\n" << ScreenDump();
      }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(waits, 10);
  }
}

// ---------------------------------------------------------------------------------
// Names of things that are no readable file: reported, never blocking, and the menu
// comes back with the same entry.

struct UnreadableCase {
  const char* what;
  std::string name;
  std::function<void()> make;  // run in the book's folder
};

void MakeSocket(const char* name) {
  int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(descriptor, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, name);
  EXPECT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(descriptor);
}

// Chooses the chapter, dismisses the report and leaves; checks the report and the menu.
void ExpectReportedAndSurvived(const std::string& name) {
  int waits = 0;
  int status = RunWatched({"\r", "x", std::string(Esc)}, [&](int wait) {
    waits = wait + 1;
    if (wait == 1) {
      EXPECT_EQ(TrimmedRow(1), "CANNOT READ FILE: " + name) << ScreenDump();
      EXPECT_EQ(TrimmedRow(3), "Perhaps it is missing or misplaced.");
      EXPECT_EQ(TrimmedRow(4), "Press any key to return to menu.");
    } else {
      EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
      EXPECT_EQ(MarkedEntry(), 1);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(toolkit::chapterFile.descriptor, -1);
}

TEST(BadChapter, ThingsThatAreNoReadableFileAreReported) {
  const UnreadableCase cases[] = {
      {"a folder", "folder", [] { ASSERT_EQ(mkdir("folder", 0755), 0); }},
      {"a FIFO with no writer", "fifo", [] { ASSERT_EQ(mkfifo("fifo", 0600), 0); }},
      {"a link to /dev/zero", "zero", [] { ASSERT_EQ(symlink("/dev/zero", "zero"), 0); }},
      {"a link to /dev/null", "null", [] { ASSERT_EQ(symlink("/dev/null", "null"), 0); }},
      {"a socket", "socket", [] { MakeSocket("socket"); }},
      {"a dangling link", "dangling", [] { ASSERT_EQ(symlink("nowhere.txt", "dangling"), 0); }},
      {"a link to itself", "loop", [] { ASSERT_EQ(symlink("loop", "loop"), 0); }},
      {"a path through a file", "chap.txt\\x", [] {}},
      {"a folder named with a backslash at its end", "folder\\", [] { ASSERT_EQ(mkdir("folder", 0755), 0); }},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.what);
    BookFolder folder;
    folder.Write("chap.txt", "a chapter\r\n");
    WriteBook(folder, c.name);
    c.make();
    ExpectReportedAndSurvived(c.name);
  }
}

// Root reads every file whatever its permissions, so as root the run is made as the
// user nobody (seteuid), for whom the permissions count; the user comes back after it.
class NobodyWhileAlive {
 public:
  NobodyWhileAlive() : became_(seteuid(65534) == 0) {}
  ~NobodyWhileAlive() {
    if (became_ && seteuid(0) != 0) std::abort();  // the later tests must not run as nobody
  }
  NobodyWhileAlive(const NobodyWhileAlive&) = delete;
  NobodyWhileAlive& operator=(const NobodyWhileAlive&) = delete;
  bool became() const { return became_; }

 private:
  bool became_;
};

TEST(BadChapter, AChapterWithoutReadPermissionIsReported) {
  BookFolder folder;
  WriteBook(folder, "secret.txt");
  folder.Write("secret.txt", "a chapter\r\n");
  ASSERT_EQ(chmod("secret.txt", 0), 0);
  if (geteuid() != 0) {
    ExpectReportedAndSurvived("secret.txt");
    return;
  }
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod("book.cfg", 0644), 0);
  NobodyWhileAlive nobody;
  if (!nobody.became()) GTEST_SKIP() << "root that cannot become nobody reads any file, whatever its permissions";
  ExpectReportedAndSurvived("secret.txt");
}

// ---------------------------------------------------------------------------------
// A chapter deleted or replaced while it is open: the open file still reads, so the
// page moves; the next reopening fails, which is a failed read and ends the program
// with the error report, as every failed read does.

TEST(BadChapter, AChapterDeletedWhileOpenStillReadsUntilItIsReopened) {
  BookFolder folder;
  WriteBook(folder, "chap.txt");
  folder.Write("chap.txt", testing_support::NumberedLines("line", 1000));
  // Waits: 0 menu, 1 first page (the file is deleted), 2 and 3 after Page Down and
  // Down, 4 the menu, 5 the report, 6 the menu.
  const std::vector<std::string> bursts = {"\r", std::string(PageDown), std::string(Down), std::string(Esc),
                                           "\r", "x", std::string(Esc)};
  int waits = 0;
  int status = RunWatched(bursts, [&](int wait) {
    waits = wait + 1;
    SCOPED_TRACE("wait " + std::to_string(wait));
    if (wait == 1) {
      ASSERT_EQ(unlink("chap.txt"), 0);
    } else if (wait == 3) {
      EXPECT_EQ(TrimmedRow(24), "line 48");
      EXPECT_EQ(StatusRow(), StatusText);
    } else if (wait == 4 || wait == 6) {
      EXPECT_TRUE(ShowsTitleScreen()) << ScreenDump();
    } else if (wait == 5) {
      EXPECT_EQ(TrimmedRow(1), "CANNOT READ FILE: chap.txt");
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(waits, 7);
}

TEST(BadChapter, ReopeningAChapterThatWentAwayIsAFailedRead) {
  struct GoneCase {
    const char* what;
    std::function<void()> change;
    int error;
  };
  const GoneCase cases[] = {
      {"deleted", [] { ASSERT_EQ(unlink("chap.txt"), 0); }, ENOENT},
      {"replaced by a folder",
       [] {
         ASSERT_EQ(unlink("chap.txt"), 0);
         ASSERT_EQ(mkdir("chap.txt", 0755), 0);
       },
       EISDIR},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    BookFolder folder;
    WriteBook(folder, "chap.txt");
    folder.Write("chap.txt", testing_support::NumberedLines("line", 1000));
    testing::internal::CaptureStderr();
    int status = RunWatched({"\r", std::string(Home)}, [&](int wait) {
      if (wait == 1) c.change();
    });
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.error);
    EXPECT_EQ(report, "folio: cannot read chap.txt: " + std::string(std::strerror(c.error)) + "\n");
  }
}

// ---------------------------------------------------------------------------------
// A chapter that shrinks or grows between two key presses, read on the reading screen
// alone. Whatever was read before and after, a slot holds its file line's text, a part
// of it (a line cut by the shrink) or nothing (a line past the end), never anything
// else; a line wholly in the file all the time is held whole; and the page shows the
// same for each of its rows.

// The text of file line n of these chapters: numbered lines, with two that hold a word
// to search for.
std::string ChapterText(long long n) {
  if (n == 30 || n == 15000) return "needle " + std::to_string(n);
  return LineText(n);
}

// One step of a reading: a command, or (with no keys) a change of the file's length
// made before the next command. After a command the program waits on the reading page
// unless page is false (a question or a report is up instead).
struct Step {
  std::string keys;
  long long fileLines = -1;  // the file cut or grown to this many lines ...
  int extraBytes = 0;        // ... and this many bytes of the next one
  std::optional<std::string> bottom;  // the text of slot current afterwards, if certain
  bool page = true;
  std::string statusRow = StatusText;
};

Step Key(std::string_view keys, std::optional<std::string> bottom = std::nullopt) {
  Step step;
  step.keys = keys;
  step.bottom = std::move(bottom);
  return step;
}

Step Question(std::string_view keys, std::string statusRow) {
  Step step;
  step.keys = keys;
  step.page = false;
  step.statusRow = std::move(statusRow);
  return step;
}

Step Resize(long long lines, int extraBytes = 0) {
  Step step;
  step.fileLines = lines;
  step.extraBytes = extraBytes;
  return step;
}

void AddRepeated(std::vector<Step>& steps, std::string_view keys, int times) {
  for (int k = 0; k < times; ++k) steps.push_back(Key(keys));
}

class ChangingChapter : public ::testing::Test {
 protected:
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // The chapter's text up to maxLines lines, and the byte length of its first n lines.
  void Prepare(long long maxLines) {
    text.clear();
    lineEnds = {0};
    for (long long n = 1; n <= maxLines; ++n) {
      text += ChapterText(n) + "\r\n";
      lineEnds.push_back(static_cast<long long>(text.size()));
    }
  }

  // Cuts the file to its first bytes, or appends the chapter's text up to that length.
  void SetLength(long long bytes) {
    struct stat info{};
    ASSERT_EQ(stat("chapter.txt", &info), 0);
    if (bytes <= info.st_size) {
      ASSERT_EQ(truncate("chapter.txt", bytes), 0);
    } else {
      ASSERT_LE(bytes, static_cast<long long>(text.size()));
      FILE* file = std::fopen("chapter.txt", "ab");
      ASSERT_NE(file, nullptr);
      std::fwrite(text.data() + info.st_size, 1, static_cast<size_t>(bytes - info.st_size), file);
      std::fclose(file);
    }
  }

  // Opens a chapter of startLines lines and reads it with the steps, then Esc, checking
  // everything at each key read.
  void Read(long long startLines, const std::vector<Step>& steps) {
    StartProgram();
    toolkit::soundOn = false;
    WatchingBackend watch;
    OpenChapter(folder, std::string_view(text).substr(0, static_cast<size_t>(lineEnds.at(static_cast<size_t>(startLines)))));

    // The waits: wait k follows command k - 1 (wait 0 the first page); the resizes
    // listed before command k are made at wait k.
    std::vector<const Step*> after = {nullptr};
    std::vector<std::vector<const Step*>> resizes(1);
    std::vector<std::string> commands;
    for (const Step& step : steps) {
      if (step.keys.empty()) {
        resizes.back().push_back(&step);
        continue;
      }
      commands.push_back(step.keys);
      after.push_back(&step);
      resizes.emplace_back();
    }
    commands.emplace_back(Esc);

    long long wholeLines = startLines;  // lines wholly in the file all the time so far
    size_t wait = 0;
    int failures = 0;
    watch.beforeKey = [&] {
      ASSERT_LT(wait, after.size());
      const Step* step = after[wait];
      if (failures < 4) {
        std::string problems = Problems(step, wholeLines);
        if (!problems.empty()) {
          ++failures;
          ADD_FAILURE() << "at wait " << wait << " (after \"" << (step ? Printable(step->keys) : "the opening")
                        << "\"): " << problems << "\n" << ScreenDump();
        }
      }
      for (const Step* resize : resizes[wait]) {
        SetLength(lineEnds.at(static_cast<size_t>(resize->fileLines)) + resize->extraBytes);
        if (resize->fileLines < wholeLines) wholeLines = resize->fileLines;
      }
      ++wait;
    };
    ScriptCommands(commands);
    viewer::ViewChapter();
    EXPECT_EQ(wait, after.size());
  }

  std::string Problems(const Step* step, long long wholeLines) {
    std::string state = WindowStateProblems(!step || step->page);
    if (!state.empty()) return state;
    const int filled = viewer::moreAfter ? 400 : viewer::lastLine;
    for (int slot = 1; slot <= filled; ++slot) {
      std::string_view held = viewer::lines[slot].view();
      if (!HeldRight(FileLineOfSlot(slot), held, wholeLines))
        return "slot " + std::to_string(slot) + " (file line " + std::to_string(FileLineOfSlot(slot)) +
               ") holds \"" + std::string(held) + "\"";
    }
    const std::string wantedStatus = step ? step->statusRow : StatusText;
    if (StatusRow() != wantedStatus) return "row 25 shows \"" + StatusRow() + "\"";
    if (step && step->bottom) {
      std::string bottom = viewer::current >= 1 ? std::string(viewer::lines[viewer::current].view()) : "";
      if (bottom != *step->bottom) return "the bottom line is \"" + bottom + "\", not \"" + *step->bottom + "\"";
    }
    if (step && !step->page) return {};
    if (!PageWindowActive()) return "the page window is not active";
    // A window moved back after the page was drawn holds what the file holds now, while
    // the page still shows what it held before: each row is held right for its file line.
    int rowsUsed = viewer::current < 24 ? viewer::current : 24;
    for (int row = 1; row <= 24; ++row) {
      std::string shown = TrimmedRow(row);
      long long n = FileLineOfSlot(viewer::current - rowsUsed + row);
      if (row <= rowsUsed ? !HeldRight(n, shown, wholeLines) : !shown.empty())
        return "row " + std::to_string(row) + " (file line " + std::to_string(n) + ") shows \"" + shown + "\"";
    }
    return {};
  }

  // A file line is held right as its text, a part of it (a line cut by a shrink) or
  // nothing (a line past the end); a line wholly in the file all the time only whole.
  static bool HeldRight(long long n, std::string_view held, long long wholeLines) {
    const std::string full = ChapterText(n);
    if (n <= wholeLines) return held == full;
    return held.size() <= full.size() && full.compare(0, held.size(), held) == 0;
  }

  static std::string Printable(std::string_view keys) {
    std::string shown;
    for (char c : keys)
      shown += c >= ' ' && c < 127 ? std::string(1, c) : "\\" + std::to_string(static_cast<unsigned char>(c));
    return shown;
  }

  BookFolder folder;
  std::string text;
  std::vector<long long> lineEnds;
};

// Cut behind the reader, at the end of a long chapter, then back across many window
// starts (every PageBack rereading a file shorter than where the window was), then End.
TEST_F(ChangingChapter, CutBehindTheReaderThenBackAndToTheEnd) {
  Prepare(20000);
  std::vector<Step> steps = {Key(End, "line 20000"), Resize(15000)};
  AddRepeated(steps, PageUp, 260);
  steps.push_back(Key(End, "needle 15000"));
  steps.push_back(Key(Home, "line 24"));
  steps.push_back(Key(End, "needle 15000"));
  Read(20000, steps);
}

// Cut inside the window, below lines still waiting in the read buffer: reading on gives
// what the buffer holds and then the end; a move back rereads the shorter file.
TEST_F(ChangingChapter, CutInsideTheWindowThenOnBackAndToTheEnd) {
  Prepare(20000);
  std::vector<Step> steps;
  AddRepeated(steps, PageDown, 20);
  steps.push_back(Resize(600));
  steps.push_back(Key(End));
  AddRepeated(steps, PageUp, 40);
  AddRepeated(steps, Down, 30);
  steps.push_back(Key(Home, "line 24"));
  steps.push_back(Key(End, "line 600"));
  AddRepeated(steps, PageUp, 30);
  Read(20000, steps);
}

TEST_F(ChangingChapter, CutToNothingAtTheFirstPage) {
  Prepare(20000);
  std::vector<Step> steps = {Resize(0), Key(Down), Key(PageDown), Key(End)};
  AddRepeated(steps, PageUp, 20);
  steps.push_back(Key(Home, ""));
  steps.push_back(Key(Down, ""));
  steps.push_back(Key(End, ""));
  steps.push_back(Question("Sline\r", NothingFoundText));
  steps.push_back(Key("x", ""));
  Read(20000, steps);
  EXPECT_EQ(viewer::lastLine, 0);
}

TEST_F(ChangingChapter, CutInTheMiddleOfALine) {
  Prepare(1000);
  std::vector<Step> steps;
  AddRepeated(steps, PageDown, 16);  // the window moves on at the 16th
  steps.push_back(Resize(650, 3));
  AddRepeated(steps, PageUp, 20);
  steps.push_back(Key(End, "lin"));
  steps.push_back(Key(Home, "line 24"));
  Read(1000, steps);
}

// Grown at the end of a short chapter already read to its end: the end stays where it
// was found until the chapter is read again from its start.
TEST_F(ChangingChapter, GrownAfterItsEndWasFound) {
  Prepare(3000);
  std::vector<Step> steps = {Resize(2000), Key(End, "line 300"), Key(Home, "line 24"), Key(End, "line 2000"),
                             Resize(3000)};
  AddRepeated(steps, PageUp, 20);
  steps.push_back(Key(End, "line 3000"));
  AddRepeated(steps, PageUp, 150);
  steps.push_back(Key(End, "line 3000"));
  Read(300, steps);
}

// Grown while the window is in the middle: reading on finds the new lines.
TEST_F(ChangingChapter, GrownWhileTheWindowIsInTheMiddle) {
  Prepare(1500);
  std::vector<Step> steps = {Resize(1500)};
  AddRepeated(steps, PageDown, 20);
  steps.push_back(Key(End, "line 1500"));
  AddRepeated(steps, PageUp, 70);
  Read(500, steps);
}

// Cut while a hit is shown: searching on reads past the new end and finds nothing more.
TEST_F(ChangingChapter, CutWhileASearchShowsAHit) {
  Prepare(20000);
  std::vector<Step> steps = {Question("Sneedle\r", HitQuestionStart + std::string(" Press any other key to cancel.")),
                             Resize(10000), Question("\r", NothingFoundText), Key("x"), Key(End, "line 10000")};
  Read(20000, steps);
}

// Cut while the print question is up: the chapter is printed as the file stands now.
// The window moving on keeps the lines it read before the cut (up to line 400) and
// finds the end at once; reading from the start again sees the cut.
TEST_F(ChangingChapter, CutWhileThePrintQuestionIsUp) {
  Prepare(1000);
  std::vector<Step> steps = {Question("P", StatusText), Resize(100), Key("Y")};
  AddRepeated(steps, PageDown, 20);
  steps.push_back(Key(End, "line 400"));
  steps.push_back(Key(Home, "line 24"));
  steps.push_back(Key(End, "line 100"));
  Read(1000, steps);
  EXPECT_EQ(console::headless::PrinterBytes(), text.substr(0, static_cast<size_t>(lineEnds[100])));
}

}  // namespace
