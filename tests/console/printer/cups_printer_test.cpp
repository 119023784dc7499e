// The print queue destination against a real print service started by the test: a
// cupsd of its own in a temp folder, listening on a socket there, with queues whose
// device is a small backend script that appends each job's bytes to a file. A chapter
// printed with "cups:NAME" arrives as one job, its code page 437 characters as UTF-8;
// the default queue is found; a missing queue, a queue that refuses jobs and a service
// that stops answering are reported as failures with their reasons.
#include "console/printer/cups_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/printer/printer_outputs.h"
#include "console/files/text_file.h"
#include "tests/console/printer/print_service_place.h"
#include "tests/support/book_folder.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/print_chapter.h"

namespace {

// The file a job is printed from, here none: no printer can be it.
console::TextFile nothingOpen;

using namespace std::chrono_literals;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

// The folder where the installed libcups keeps its helper programs (cups-exec).
std::string SystemServerBin() {
  std::string folder = "/usr/lib/cups";
  if (FILE* pipe = popen("cups-config --serverbin 2>/dev/null", "r")) {
    char line[256];
    if (std::fgets(line, sizeof line, pipe) != nullptr) {
      folder = line;
      while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' ')) folder.pop_back();
    }
    pclose(pipe);
  }
  return folder;
}

constexpr const char* Backend = R"(#!/bin/sh
# Discovery: no arguments. A job: its file is the sixth argument, or it comes on stdin.
if [ $# -eq 0 ]; then echo 'direct foliotest "Unknown" "Folio test device"'; exit 0; fi
out="${DEVICE_URI#foliotest:}"
if [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
echo "job $1" >> "$out.jobs"
exit 0
)";

// One cupsd for the whole suite, stopped at its end whatever happened.
class PrintService : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (geteuid() != 0 || access("/usr/sbin/cupsd", X_OK) != 0) return;
    char pattern[] = "/tmp/folio-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    root = pattern;
    for (const char* sub : {"conf", "bin", "bin/backend", "spool", "tmp", "cache", "state", "log"})
      std::filesystem::create_directory(root + "/" + sub);
    std::filesystem::create_directory_symlink(SystemServerBin() + "/daemon", root + "/bin/daemon");
    // Run as root only when the backend is not readable by others.
    WriteFile(root + "/bin/backend/foliotest", Backend, 0700);
    socketPath = root + "/cupsd.sock";
    received = root + "/received";
    WriteFile(root + "/conf/cupsd.conf", "Listen " + socketPath +
                                             "\nLogLevel warn\nBrowsing Off\nWebInterface No\n"
                                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                             "  Allow all\n</Location>\n");
    WriteFile(root + "/conf/cups-files.conf",
              "ServerRoot " + root + "/conf\nServerBin " + root + "/bin\nRequestRoot " + root + "/spool\nTempDir " +
                  root + "/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nAccessLog " + root +
                  "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root + "/log/page_log\n");
    WriteFile(root + "/conf/printers.conf", "<DefaultPrinter folioq>\nDeviceURI foliotest:" + received +
                                                "\nState Idle\nAccepting Yes\n</DefaultPrinter>\n"
                                                "<Printer closedq>\nDeviceURI foliotest:" +
                                                received + ".closed\nState Idle\nAccepting No\n</Printer>\n");
    printer_testing::UsePrintServiceAt(socketPath.c_str());
    unsetenv("LPDEST");
    unsetenv("PRINTER");

    std::string conf = root + "/conf/cupsd.conf", files = root + "/conf/cups-files.conf";
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
      _exit(127);
    }
    for (int tries = 0; tries < 200 && !Answers(); ++tries) std::this_thread::sleep_for(50ms);
  }

  static void TearDownTestSuite() {
    if (pid > 0) {
      kill(pid, SIGCONT);
      kill(pid, SIGTERM);
      int status = 0;
      for (int tries = 0; tries < 100 && waitpid(pid, &status, WNOHANG) == 0; ++tries)
        std::this_thread::sleep_for(50ms);
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      pid = -1;
    }
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }

 protected:
  void SetUp() override {
    if (pid <= 0 || !Answers()) GTEST_SKIP() << "no cupsd could be started (needs root and cups-daemon)";
    viewer_testing::StartProgram();
  }
  void TearDown() override {
    console::CloseTextFile(toolkit::chapterFile);
    console::headless::Start();
  }

  // Whether something accepts connections on the service's socket.
  static bool Answers() {
    int probe = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
  }

  static int JobsReceived() {
    std::string jobs = FileBytes(received + ".jobs");
    return static_cast<int>(std::count(jobs.begin(), jobs.end(), '\n'));
  }

  // Waits (at most 20 s) until the device has received count jobs in all.
  static bool WaitForJobs(int count) {
    for (int tries = 0; tries < 400 && JobsReceived() < count; ++tries) std::this_thread::sleep_for(50ms);
    return JobsReceived() >= count;
  }

  // One job through the printer service; "printed" or the reason it failed.
  static std::string PrintJob(console::PrinterOutput* output, const std::vector<std::string>& lines) {
    console::InstallPrinterOutput(output);
    console::StartPrinting(nothingOpen);
    for (const std::string& line : lines) console::WriteLine(console::Printer, line);
    console::PrinterFault reason;
    return console::FinishPrinting(reason) ? "printed" : std::string(reason.view());
  }

  static std::string root, socketPath, received;
  static pid_t pid;
  testing_support::BookFolder folder;
};

std::string PrintService::root, PrintService::socketPath, PrintService::received;
pid_t PrintService::pid = -1;

TEST_F(PrintService, AChapterArrivesAsOneJobInUtf8) {
  int before = JobsReceived();
  std::string startBytes = FileBytes(received);
  viewer_testing::OpenChapter(
      folder, "\xC9\xCD\xCD\xBB\r\n\xBA caf\x82 \xBA\r\n" + std::string(85, 'L') + "\r\n\r\n\xC8\xCD\xCD\xBC");
  viewer::LoadChapterStart();
  console::InstallPrinterOutput(console::OpenPrinterOutput("cups:folioq"));
  console::headless::AddKeys(console::headless::NowMillis() + 1000, "Y");
  viewer::PrintChapter();
  EXPECT_EQ(testing_support::TrimmedRow(7), "") << "no failure was reported";
  ASSERT_TRUE(WaitForJobs(before + 1));
  std::this_thread::sleep_for(200ms);  // a second job, had one been made, would show now
  EXPECT_EQ(JobsReceived(), before + 1);
  EXPECT_EQ(FileBytes(received).substr(startBytes.size()), "\u2554\u2550\u2550\u2557\r\n\u2551 caf\u00E9 \u2551\r\n" +
                                                               std::string(80, 'L') +
                                                               "\r\n\r\n\u255A\u2550\u2550\u255D\r\n");
}

TEST_F(PrintService, UnsetMeansTheDefaultQueue) {
  int before = JobsReceived();
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput(nullptr), {"to the default queue"}), "printed");
  ASSERT_TRUE(WaitForJobs(before + 1));
  EXPECT_TRUE(FileBytes(received).ends_with("to the default queue\r\n"));
}

TEST_F(PrintService, AnEmptyChapterMakesNoJob) {
  int before = JobsReceived();
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput("cups:folioq"), {}), "printed");
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput("cups:folioq"), {"after the empty one"}), "printed");
  ASSERT_TRUE(WaitForJobs(before + 1));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(JobsReceived(), before + 1);
}

TEST_F(PrintService, QueuesThatCannotPrintAreReported) {
  EXPECT_EQ(PrintJob(console::OpenPrinterOutput("cups:nosuch"), {"lost"}), "There is no print queue \"nosuch\".");
  std::string refused = PrintJob(console::OpenPrinterOutput("cups:closedq"), {"lost"});
  EXPECT_EQ(refused,
            "The print queue \"closedq\" did not take the job: Destination \"closedq\" is not accepting jobs.");
}

TEST_F(PrintService, AServiceThatStopsAnsweringFailsTheJob) {
  kill(pid, SIGSTOP);
  std::string reason = PrintJob(console::OpenCupsPrinter("folioq", 1000), {"lost"});
  kill(pid, SIGCONT);
  EXPECT_EQ(reason, "The print service at " + socketPath + " did not answer within 1 s.");
}

TEST_F(PrintService, AJobCutOffHalfWayIsNotPrinted) {
  int before = JobsReceived();
  console::InstallPrinterOutput(console::OpenCupsPrinter("folioq", 1000));
  console::StartPrinting(nothingOpen);
  // The first buffers make the job and start its document; then the service stops, and
  // more than the socket holds is sent, so that sending waits for it.
  const std::string line(70, 'x');
  for (int k = 0; k < 1000; ++k) console::WriteLine(console::Printer, line);
  kill(pid, SIGSTOP);
  for (int k = 0; k < 20000; ++k) console::WriteLine(console::Printer, line);
  console::PrinterFault reason;
  bool printed = console::FinishPrinting(reason);
  kill(pid, SIGCONT);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(std::string(reason.view()).starts_with("Sending the job to the print queue \"folioq\" failed"))
      << reason.view();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(JobsReceived(), before);
}

}  // namespace
