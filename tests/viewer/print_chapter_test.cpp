// Printing a chapter on the headless console: the question box, the exact bytes sent for
// Y and y, the answers that abort (an extended key leaving its second byte waiting), the
// sounds, the page and the line window after printing, a printer that fails being
// reported in a box with its whole reason and survived, a printer file that is the
// chapter refused, and the cleared page reaching the screen while a slow printer takes
// the chapter.
#include "viewer/print_chapter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/printer/printer_outputs.h"
#include "console/printer/reported_name.h"
#include "console/screen/screen_model.h"
#include "tests/support/book_config_text.h"
#include "tests/support/screen_text.h"
#include "tests/support/file_bytes.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;

const std::vector<std::string> Question = {
    "You have selected the Print option (<P>.",
    "Do you want a paper copy?",
    "If printer is ready, on line and has enough paper,",
    "press <Y>. Press <N> to abort.",
};

// Rows 1..25 of the screen as it stood.
using Screen = std::vector<std::string>;
Screen TakeScreen() {
  Screen rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(testing_support::RowText(row));
  return rows;
}

// A text stands centred on a screen row of the box: its text area is columns 12..71, and
// lines are centred in its first 59 columns so that the cursor never wraps.
std::string CentredProblem(const std::string& row, const std::string& text) {
  size_t at = row.find(text);
  if (at == std::string::npos) return "\"" + text + "\" is not on the row \"" + row + "\"";
  int left = static_cast<int>(at) + 1 - 12;
  int right = 70 - (static_cast<int>(at) + static_cast<int>(text.size()));
  if (left < 0 || right < 0 || left - right > 1 || right - left > 1)
    return "\"" + text + "\" is not centred in columns 12..70";
  return {};
}

bool ShowsQuestion(const Screen& screen) { return screen[5].find(Question[0]) != std::string::npos; }

bool FallingSweepHeardAfter(long long millis) {
  for (const console::headless::ToneEvent& tone : console::headless::Tones())
    if (tone.atMillis >= millis && tone.hertz == 6000) return true;
  return false;
}

bool ToneAfter(long long millis) {
  for (const console::headless::ToneEvent& tone : console::headless::Tones())
    if (tone.atMillis >= millis && tone.hertz != 0) return true;
  return false;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    console::CloseTextFile(toolkit::chapterFile);
    watch.reset();
  }

  // Fresh state, with the screen and the reading checks noted at every key read.
  void Restart() {
    watch.reset();
    StartProgram();
    watch = std::make_unique<WatchingBackend>();
    screens.clear();
    problems.clear();
    watch->beforeKey = [this] {
      screens.push_back(TakeScreen());
      problems.push_back(ReadingProblems(chapterLines));
    };
  }

  // Opens the chapter and calls PrintChapter with the answer waiting; the page shows the
  // first lines, as the viewer would have left it.
  void PrintWithAnswer(std::string_view bytes, std::string_view answer) {
    OpenChapter(folder, bytes);
    viewer::LoadChapterStart();
    viewer::current = viewer::lastLine < 24 ? viewer::lastLine : 24;
    viewer::DrawPage();
    console::headless::ClearTones();
    answerAt = console::headless::NowMillis() + 1000;
    console::headless::AddKeys(answerAt, answer);
    viewer::PrintChapter();
  }

  // Reads a numbered chapter in the viewer with the commands, then Esc.
  void Read(long long lines, std::vector<std::string> commands) {
    chapterLines = lines;
    OpenNumberedChapter(folder, lines);
    commands.emplace_back(Esc);
    ScriptCommands(commands);
    viewer::ViewChapter();
  }

  testing_support::BookFolder folder;
  std::unique_ptr<WatchingBackend> watch;
  std::vector<Screen> screens;
  std::vector<std::string> problems;
  long long chapterLines = 0;
  long long answerAt = 0;
};

std::vector<std::string> Repeated(std::string_view key, int times) { return Repeat(key, times); }

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(Printing, TheQuestionBoxAsksInItsPlace) {
  PrintWithAnswer("one\r\n", "n");
  ASSERT_EQ(screens.size(), 1u);
  const Screen& box = screens[0];
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(CentredProblem(box[5 + k], Question[k]), "") << box[5 + k];
  EXPECT_EQ(box[4][9], '\xC9');  // frame corners at columns 10 and 73, rows 5 and 10
  EXPECT_EQ(box[4][72], '\xBB');
  EXPECT_EQ(box[9][9], '\xC8');
  EXPECT_EQ(box[9][72], '\xBC');
  EXPECT_EQ(box[0].find_first_not_of(' '), std::string::npos) << "the page was cleared";
  EXPECT_EQ(box[24].substr(0, 40), std::string(StatusText).substr(0, 40)) << "row 25 is left alone";
}

// Each line as the page holds it: the first 80 characters, as many as the screen shows.
TEST_F(Printing, YesSendsEachLineAsThePageHoldsItEndedByCrLf) {
  const std::string long75(75, 'L'), long80(80, 'E'), long95 = std::string(80, 'N') + std::string(15, 'X');
  const std::string pc = "\xC9\xCD\xBB caf\x82 \t tab";  // code page 437 bytes as they stand
  const std::string chapter =
      long75 + "\r\n" + long80 + "\r\n" + long95 + "\r\n" + "\r\n" + pc + "\r\n" + "last without end";
  const std::string expected = long75 + "\r\n" + long80 + "\r\n" + long95.substr(0, 80) + "\r\n" + "\r\n" + pc +
                               "\r\n" + "last without end\r\n";
  for (std::string_view answer : {"Y", "y"}) {
    SCOPED_TRACE(answer);
    Restart();
    PrintWithAnswer(chapter, answer);
    EXPECT_EQ(console::headless::PrinterBytes(), expected);
    EXPECT_EQ(console::headless::PrinterJobs(), 1);
    EXPECT_EQ(toolkit::lastKey, 'Y');
    EXPECT_FALSE(ToneAfter(answerAt)) << "no sound after printing";
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(TrimmedRow(row), "") << "the page is left blank";
    int x1, y1, x2, y2;
    console::WindowBounds(x1, y1, x2, y2);
    EXPECT_EQ(y2, 24);
  }
}

TEST_F(Printing, AnEmptyChapterSendsNothing) {
  PrintWithAnswer("", "Y");
  EXPECT_EQ(console::headless::PrinterBytes(), "");
  EXPECT_EQ(console::headless::PrinterJobs(), 1);
}

TEST_F(Printing, OtherAnswersAbortWithTheFallingSweep) {
  struct Case {
    std::string answer;
    console::Byte lastKey;
    bool secondByteWaits;
  };
  for (const Case& c : std::vector<Case>{{"N", 'N', false},
                                         {"n", 'N', false},
                                         {"\x1b", 27, false},
                                         {"\r", 13, false},
                                         {std::string(Down), 0, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.answer));
    Restart();
    PrintWithAnswer("one\r\ntwo\r\n", c.answer);
    EXPECT_EQ(console::headless::PrinterBytes(), "");
    EXPECT_EQ(console::headless::PrinterJobs(), 0);
    EXPECT_EQ(toolkit::lastKey, c.lastKey);
    EXPECT_TRUE(FallingSweepHeardAfter(answerAt));
    ASSERT_EQ(console::KeyWaiting(), c.secondByteWaits);
    if (c.secondByteWaits) {
      EXPECT_EQ(console::ReadKey(), 'P');
    }
    EXPECT_EQ(TrimmedRow(6), "") << "the box is gone";
  }
}

TEST_F(Printing, KeysTypedWithTheAnswerStayWaitingForTheViewer) {
  PrintWithAnswer("one\r\n", "YG");
  EXPECT_EQ(console::headless::PrinterBytes(), "one\r\n");
  ASSERT_TRUE(console::KeyWaiting());
  EXPECT_EQ(console::ReadKey(), 'G');
}

TEST_F(Printing, DownAsTheAnswerBringsTheBoxBackInTheViewer) {
  Read(100, {"p", std::string(Down), "n"});
  // Waits for keys: P, the answer Down, the answer n, Esc. The P left by the Down was
  // read without a wait, and brought the box back.
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_FALSE(ShowsQuestion(screens[0]));
  EXPECT_TRUE(ShowsQuestion(screens[1]));
  EXPECT_TRUE(ShowsQuestion(screens[2]));
  EXPECT_EQ(problems[3], "");
  EXPECT_EQ(viewer::current, 24) << "the P acted as print, not as Down";
  EXPECT_EQ(console::headless::PrinterJobs(), 0);
}

TEST_F(Printing, ThePageAndTheWindowAreRightAfterPrinting) {
  // Printing from the first window (lines 1..400) and from one further on (301..700),
  // each time reading forward past slot 375 afterwards, which reads on from the file.
  struct Case {
    const char* name;
    std::vector<std::string> before;
    int downsAfter;
  };
  for (const Case& c : {Case{"first window", Repeated(PageDown, 10), 130},
                        Case{"middle window", Joined({Repeated(PageDown, 15), Repeated(Down, 7)}), 310}}) {
    SCOPED_TRACE(c.name);
    Restart();
    Read(1000, Joined({c.before, {"P", "Y"}, Repeated(Down, c.downsAfter)}));
    for (size_t k = 0; k < problems.size(); ++k) {
      if (ShowsQuestion(screens[k])) continue;
      EXPECT_EQ(problems[k], "") << "before key " << k;
    }
    EXPECT_EQ(console::headless::PrinterBytes(), testing_support::NumberedLines("line", 1000));
    EXPECT_EQ(console::headless::PrinterJobs(), 1);
  }
}

TEST_F(Printing, AFailingPrinterIsReportedAndTheReadingGoesOn) {
  struct Case {
    const char* reason;
    int afterWrites;
    std::vector<std::string> rows;  // the report's rows, screen rows 6..11
  };
  const char* longReason =
      "Cannot write to the printer /very/long/path/to/a/device/that/does/not/like/us/at/all/lp0: Input/output "
      "error.";
  for (const Case& c : std::vector<Case>{{"The printer is out of paper.",
                                          0,
                                          {"The chapter was not printed:", "The printer is out of paper.", "", "", "",
                                           "Press any key to go back to the page."}},
                                         {longReason,
                                          7,
                                          {"The chapter was not printed:", "Cannot write to the printer",
                                           "/very/long/path/to/a/device/that/does/not/like/us/at/all/lp",
                                           "0: Input/output error.", "", "Press any key to go back to the page."}}}) {
    SCOPED_TRACE(c.reason);
    Restart();
    console::headless::FailPrinter(c.reason, c.afterWrites);
    Read(100, {"P", "Y" + std::string(Down), "x", std::string(Down)});
    // Key reads: P, Y (the Down typed with it is thrown away), the key that closes the
    // report, Down, Esc.
    ASSERT_EQ(screens.size(), 5u) << ScreenDump();
    const Screen& report = screens[2];
    for (size_t k = 0; k < c.rows.size(); ++k) {
      if (c.rows[k].empty()) {
        EXPECT_EQ(report[5 + k].substr(11, 60), std::string(60, ' '));
      } else {
        EXPECT_EQ(CentredProblem(report[5 + k], c.rows[k]), "");
      }
    }
    EXPECT_EQ(problems[3], "") << "the page is back";
    EXPECT_EQ(problems[4], "");
    EXPECT_EQ(viewer::current, 25) << "reading went on";
    EXPECT_EQ(console::headless::PrinterBytes(), "") << "a failed job leaves nothing printed";
  }
}

using testing_support::FileBytes;

// The report's reason: its rows 2..4 (screen rows 7..9) inside the frame, joined again
// at the blanks where they were broken.
std::string ReasonShown(const Screen& report) {
  std::string reason;
  for (size_t row = 6; row <= 8; ++row) {
    std::string part = report[row].substr(11, 60);
    size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    part = part.substr(first, part.find_last_not_of(' ') - first + 1);
    reason += (reason.empty() ? "" : " ") + part;
  }
  return reason;
}

// A printer file that is the chapter, and a printer whose path is 300 characters long:
// each is reported with the whole of its reason, and the reading goes on.
TEST_F(Printing, APrinterFailureShowsItsWholeReason) {
  const std::string chapter = folder.path() + "/chapter.txt";
  std::string deep = folder.path();
  while (deep.size() < 300) deep += "/a-folder-that-is-not-there";
  deep += "/printer.out";
  struct Case {
    std::string printer, reason;
  };
  for (const Case& c :
       std::vector<Case>{{chapter, "The printer " + std::string(console::ShortenedName(chapter).text) + " is the chapter itself."},
                         {deep, "Cannot open the printer " + std::string(console::ShortenedName(deep).text) +
                                    ": No such file or directory."}}) {
    SCOPED_TRACE(c.printer);
    Restart();
    console::InstallPrinterOutput(console::OpenPrinterOutput(c.printer.c_str()));
    Read(100, {"P", "Y", "x", std::string(Down)});
    ASSERT_EQ(screens.size(), 5u) << ScreenDump();
    EXPECT_EQ(CentredProblem(screens[2][5], "The chapter was not printed:"), "");
    EXPECT_EQ(ReasonShown(screens[2]), c.reason);
    EXPECT_EQ(problems[3], "") << "the page is back";
    EXPECT_EQ(viewer::current, 25) << "reading went on";
    EXPECT_EQ(FileBytes(chapter), testing_support::NumberedLines("line", 100)) << "the chapter is as it was";
  }
}

// Notes row 6 and how much of the chapter the printer has taken each time the screen is
// pushed to the terminal.
class PresentRecorder final : public console::ConsoleBackend {
 public:
  explicit PresentRecorder(const std::atomic<size_t>& taken) : taken_(taken), inner_(console::Backend()) {
    console::InstallBackend(this);
  }
  ~PresentRecorder() override { console::InstallBackend(&inner_); }
  struct Push {
    std::string row6;
    size_t taken;
  };
  std::vector<Push> pushes;

  void Present(const console::ScreenModel& model) override {
    pushes.push_back({testing_support::RowText(6), taken_.load()});
    inner_.Present(model);
  }
  int ReadKeyBytes(console::Byte* out, int room, bool wait) override { return inner_.ReadKeyBytes(out, room, wait); }
  long long NowMicros() override { return inner_.NowMicros(); }
  void SleepUntil(long long deadlineMicros) override { inner_.SleepUntil(deadlineMicros); }
  void WaitForKeyUntil(long long deadlineMicros) override { inner_.WaitForKeyUntil(deadlineMicros); }
  void Restore() override { inner_.Restore(); }
  [[noreturn]] void Exit(int status) override {
    inner_.Exit(status);
    std::abort();  // not reached: the headless backend throws
  }

 private:
  const std::atomic<size_t>& taken_;
  console::ConsoleBackend& inner_;
};

// The printer is a pipe whose reader takes a few kilobytes at a time, so writing waits
// for it again and again: the screen shows the cleared page, not the question, while the
// chapter goes out.
TEST_F(Printing, TheClearedPageShowsWhileASlowPrinterTakesTheChapter) {
  const std::string pipe = folder.path() + "/printer.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string chapter, expected;
  for (int k = 0; k < 3000; ++k) {
    std::string line = "line " + std::to_string(k) + std::string(80, '.');
    chapter += line + "\r\n";
    expected += line.substr(0, 80) + "\r\n";
  }
  std::atomic<size_t> taken = 0;
  std::string received;
  std::thread slowly([&] {
    char bytes[4096];
    for (pollfd data{reader, POLLIN, 0}; received.size() < expected.size() && poll(&data, 1, 5000) > 0;) {
      ssize_t got = read(reader, bytes, sizeof bytes);
      if (got > 0) received.append(bytes, static_cast<size_t>(got));
      taken = received.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  console::InstallPrinterOutput(console::OpenPrinterOutput(pipe.c_str()));
  {
    PresentRecorder recorder(taken);
    PrintWithAnswer(chapter, "Y");
    slowly.join();
    // The pushes after the question was answered, while the printer still had more to take.
    bool asked = false, clearedWhilePrinting = false;
    for (const PresentRecorder::Push& push : recorder.pushes) {
      if (push.row6.find(Question[0]) != std::string::npos) asked = true;
      if (asked && push.taken < expected.size() && push.row6.find_first_not_of(' ') == std::string::npos)
        clearedWhilePrinting = true;
    }
    ASSERT_TRUE(asked);
    EXPECT_TRUE(clearedWhilePrinting) << recorder.pushes.size() << " pushes";
  }
  close(reader);
  EXPECT_EQ(received, expected);
}

}  // namespace
