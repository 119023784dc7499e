// The real reader against outputs that fail, in tmux: a printer pipe whose reader goes
// away and a printer file at the file-size limit are reported in the failure box and
// the reading goes on; a printer that takes nothing shows the cleared page while it is
// waited for, and a break then ends the reader at once; a WAV output at the file-size
// limit or on a pipe nobody reads is named on standard error at an orderly exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/reader_session.h"

namespace {

using e2e::ReaderRun;
using e2e::RunSettings;
using Rows = std::vector<std::string>;

constexpr char PrintQuestion[] = "press <Y>. Press <N> to abort.";
constexpr char FailureHeading[] = "The chapter was not printed:";

// A book of one chapter of 20,000 lines "line 1" .. in the run's folder: more than a
// pipe holds, and more than 10 KB.
std::string LongBook(const ReaderRun& run) {
  std::string book = run.folder() + "/book";
  std::filesystem::create_directory(book);
  std::string config = "OUTPUT FAULTS\r\n\r\n\r\n\r\n\r\n\r\ncenter\r\nA Long Chapter\r\n";
  for (int line = 9; line <= 27; ++line) config += "\r\n";
  std::ofstream(book + "/book.cfg", std::ios::binary) << config << "long.txt\r\n";
  std::ofstream chapter(book + "/long.txt", std::ios::binary);
  for (int line = 1; line <= 20000; ++line) chapter << "line " << line << "\r\n";
  return book;
}

// Starts the reader on the long book and brings up the print question.
bool AskToPrint(ReaderRun& run, const RunSettings& settings) {
  run.Start(LongBook(run), settings);
  if (!run.session.WaitForText("QUIT")) return false;
  run.session.SendKeys({"Enter"});
  if (!run.WaitForRow(1, "line 1")) return false;
  run.session.SendText("P");
  return run.session.WaitForText(PrintQuestion);
}

// The failure box's reason: the text between its frames on screen rows 7..9, joined again
// at the blanks where it was broken.
std::string ReasonShown(const Rows& rows) {
  const std::string frame = "║";
  std::string reason;
  for (size_t row = 7; row <= 9; ++row) {
    const std::string& text = rows[row - 1];
    size_t left = text.find(frame), right = text.rfind(frame);
    if (left == std::string::npos || right <= left) continue;
    std::string part = e2e::Trimmed(text.substr(left + frame.size(), right - left - frame.size()));
    part.erase(0, part.find_first_not_of(' '));
    if (!part.empty()) reason += (reason.empty() ? "" : " ") + part;
  }
  return reason;
}

// The report is closed with a key, the page comes back, and Esc twice ends the reader
// in order.
void ExpectReadingGoesOnAndEndsInOrder(ReaderRun& run) {
  run.session.SendText("x");
  EXPECT_TRUE(run.WaitForRow(1, "line 1")) << run.Dump();
  EXPECT_TRUE(run.WaitForRow(25, e2e::StatusLine)) << run.Dump();
  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
  run.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding();
  ASSERT_TRUE(ending) << run.Dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(ending->modes, "icanon echo");
  EXPECT_EQ(run.Errors(), "");
}

// A FIFO at path with a reader that has not read yet; gives the reader's end, or -1.
int OpenPrinterPipe(const std::string& path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

TEST(OutputFaultsTest, APrinterPipeWhoseReaderGoesAwayIsReported) {
  ReaderRun run;
  std::string pipe = run.folder() + "/printer.pipe";
  int reader = OpenPrinterPipe(pipe);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(AskToPrint(run, {{"FOLIO_PRINTER=" + pipe}})) << run.Dump();
  run.session.SendText("Y");
  // Ten bytes are taken, and the reader goes.
  pollfd data{reader, POLLIN, 0};
  ASSERT_EQ(poll(&data, 1, 10000), 1);
  char bytes[10];
  EXPECT_EQ(read(reader, bytes, sizeof bytes), 10);
  close(reader);
  ASSERT_TRUE(run.session.WaitForText(FailureHeading)) << run.Dump();
  std::string reason = ReasonShown(run.Screen());
  EXPECT_TRUE(reason.starts_with("Cannot write to the printer ") && reason.ends_with(": Broken pipe.")) << reason;
  ExpectReadingGoesOnAndEndsInOrder(run);
}

TEST(OutputFaultsTest, APrinterFileAtTheFileSizeLimitIsReported) {
  ReaderRun run;
  RunSettings limited;
  limited.fileSizeBlocks = 20;
  ASSERT_TRUE(AskToPrint(run, limited)) << run.Dump();
  run.session.SendText("Y");
  ASSERT_TRUE(run.session.WaitForText(FailureHeading)) << run.Dump();
  std::string reason = ReasonShown(run.Screen());
  EXPECT_TRUE(reason.starts_with("Cannot write to the printer ") && reason.ends_with(": File too large.")) << reason;
  ExpectReadingGoesOnAndEndsInOrder(run);
  EXPECT_LE(std::filesystem::file_size(run.PrinterFile()), 20u * 512);
}

// A pipe whose reader never reads: once it is full the reader waits for it, showing the
// page cleared for printing, and a break ends it at once, not when the printer's 15 s
// have run out.
TEST(OutputFaultsTest, ABreakEndsTheWaitForAStalledPrinterAtOnce) {
  ReaderRun run;
  std::string pipe = run.folder() + "/printer.pipe";
  int reader = OpenPrinterPipe(pipe);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(AskToPrint(run, {{"FOLIO_PRINTER=" + pipe}})) << run.Dump();
  run.session.SendText("Y");
  EXPECT_TRUE(run.WaitForScreen([](const Rows& rows) {
    for (size_t row = 1; row <= 24; ++row)
      if (!rows[row - 1].empty()) return false;
    return rows[24] == e2e::StatusLine;
  })) << run.Dump();
  int pid = run.FolioPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding(3000);
  close(reader);
  ASSERT_TRUE(ending) << run.Dump();
  EXPECT_EQ(ending->status, 255);
  EXPECT_EQ(ending->modes, "icanon echo");
  EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(run.Errors(), "");
}

// The sound written at exit to a destination that cannot take it: the exit is orderly,
// and standard error names the destination and the reason in one line.
TEST(OutputFaultsTest, AWavOutputThatCannotBeWrittenIsNamedAtTheExit) {
  struct Case {
    const char* name;
    const char* destination;
    bool pipe;
    int fileSizeBlocks;
    const char* reason;
  };
  const Case cases[] = {{"the file-size limit", "speaker.wav", false, 20, "File too large"},
                        {"a pipe nobody reads", "speaker.pipe", true, 0, "nothing reads from that pipe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run;
    std::string destination = run.folder() + "/" + c.destination;
    if (c.pipe) {
      ASSERT_EQ(mkfifo(destination.c_str(), 0600), 0);
    }
    RunSettings settings{{"FOLIO_SOUND=wav:" + destination}, c.fileSizeBlocks};
    run.Start(e2e::SampleBookFolder(), settings);
    ASSERT_TRUE(run.session.WaitForText("QUIT")) << run.Dump();
    ASSERT_TRUE(run.WaitUntilStill(300)) << run.Dump();
    run.session.SendKeys({"Escape"});
    std::optional<e2e::ReaderEnding> ending = run.WaitForEnding(5000);
    ASSERT_TRUE(ending) << run.Dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_EQ(ending->modes, "icanon echo");
    EXPECT_EQ(run.session.Format("#{alternate_on} #{cursor_flag}"), "0 1");
    EXPECT_EQ(run.Errors(), "folio: cannot write the sound to " + destination + ": " + c.reason + "\n");
  }
}

}  // namespace
