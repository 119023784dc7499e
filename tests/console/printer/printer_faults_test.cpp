// The printer's destinations when writing to them goes wrong: a pipe whose reader goes
// away and a file at the file-size limit are reported with their reasons; a printer
// that takes nothing (a pipe nobody reads, a print service that never answers) fails
// the job within its limit however many signals arrive, and so does one that takes the
// job too slowly; a break ends the wait at once; a long name is shortened in its middle so the reason stays; a printer file that
// is the file being printed refuses the job and leaves the file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/printer/cups_printer.h"
#include "console/printer/device_printer.h"
#include "console/printer/printer_outputs.h"
#include "console/printer/reported_name.h"
#include "console/files/text_file.h"
#include "tests/console/printer/print_service_place.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int ChapterLines = 20000;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a job ended with: the reason of a failure, "printed", or "break" when a break
// ended the program.
std::string PrintJob(console::PrinterOutput* output, const console::TextFile& source, int lines) {
  console::InstallPrinterOutput(output);
  try {
    console::StartPrinting(source);
    for (int k = 0; k < lines; ++k) console::WriteLine(console::Printer, "a line of a chapter long enough to fill pipes");
    console::PrinterFault reason;
    return console::FinishPrinting(reason) ? "printed" : std::string(reason.view());
  } catch (const console::headless::ProgramEnded& ended) {
    return ended.status == 255 ? "break" : "ended with " + std::to_string(ended.status);
  }
}

console::TextFile nothingOpen;  // no job here is printed from a file

// Stands for the break signals: the handler sets the flag, as the terminal's does.
void RequestBreak(int) { console::breakRequested = 1; }
// Stands for a resize: the handler only interrupts.
void Interrupt(int) {}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Sends a signal every period to a thread until stopped, or until it has sent for
// `lasting`; tells whether it was still sending when stopped.
class Signaller {
 public:
  Signaller(int signal, pthread_t target, std::chrono::milliseconds period, std::chrono::milliseconds lasting)
      : thread_([=, this] {
          for (auto end = Clock::now() + lasting; !stop_ && Clock::now() < end; std::this_thread::sleep_for(period))
            pthread_kill(target, signal);
          ranOut_ = !stop_;
        }) {}
  ~Signaller() { Stop(); }
  bool StoppedWhileSending() {
    Stop();
    return !ranOut_;
  }

 private:
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<bool> stop_ = false;
  std::atomic<bool> ranOut_ = false;
  std::thread thread_;
};

// A service that takes connections and never answers, made when first wanted and
// removed at exit.
char silentFolder[64];
char silentSocket[96];

const char* SilentServicePlace() {
  if (silentSocket[0] != '\0') return silentSocket;
  std::snprintf(silentFolder, sizeof silentFolder, "/tmp/folio-silent-XXXXXX");
  if (mkdtemp(silentFolder) == nullptr) return "";
  std::snprintf(silentSocket, sizeof silentSocket, "%s/cups.sock", silentFolder);
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", silentSocket);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 16);
  printer_testing::UsePrintServiceAt(silentSocket);
  std::atexit([] {
    unlink(silentSocket);
    rmdir(silentFolder);
  });
  return silentSocket;
}

class PrinterFaults : public testing::Test {
 protected:
  void SetUp() override { console::headless::Start(); }
  void TearDown() override {
    if (reader >= 0) close(reader);
    console::headless::Start();  // puts the recording printer back, clears the break
  }

  // A pipe with a reader that never reads: writing to it stalls once it is full.
  std::string StalledPipe() {
    std::string path = folder + "/printer.pipe";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    return path;
  }

  testing_support::TemporaryFolder temporary;
  const std::string folder = temporary.path();
  int reader = -1;
};

// The real console ignores SIGPIPE and SIGXFSZ, so that such writes fail with their error.
class IgnoredSignal {
 public:
  explicit IgnoredSignal(int signal) : signal_(signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal_, &ignore, &saved_);
  }
  ~IgnoredSignal() { sigaction(signal_, &saved_, nullptr); }

 private:
  int signal_;
  struct sigaction saved_ {};
};

TEST_F(PrinterFaults, APipeWhoseReaderGoesAwayIsReported) {
  IgnoredSignal pipeSignal(SIGPIPE);
  std::string path = StalledPipe();
  // The reader takes ten bytes once they come, and goes.
  std::thread goes([this] {
    pollfd data{reader, POLLIN, 0};
    poll(&data, 1, 10000);
    char bytes[10];
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 10);
    close(reader);
    reader = -1;
  });
  std::string reason = PrintJob(console::OpenPrinterOutput(path.c_str()), nothingOpen, ChapterLines);
  goes.join();
  EXPECT_EQ(reason, "Cannot write to the printer " + path + ": Broken pipe.");
}

TEST_F(PrinterFaults, AFileAtTheFileSizeLimitIsReported) {
  std::string path = folder + "/printer.out";
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10240, 10240};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string reason = PrintJob(console::OpenPrinterOutput(path.c_str()), nothingOpen, ChapterLines);
    ssize_t written = write(report[1], reason.data(), reason.size());
    _exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 1);
  }
  close(report[1]);
  char text[512];
  ssize_t got = read(report[0], text, sizeof text);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(std::string(text, got > 0 ? static_cast<size_t>(got) : 0),
            "Cannot write to the printer " + path + ": File too large.");
  EXPECT_LE(std::filesystem::file_size(path), 10240u);
}

// A printer that takes nothing, and how often the resizes come while it is waited for.
// libcups waits up to a second at a time for an answer in a way that a signal starts
// afresh, so the service is given resizes further apart, though closer than its limit.
struct Stalled {
  const char* name;
  std::function<console::PrinterOutput*(const std::string& pipe, int millis)> open;
  int limitMillis;
  std::chrono::milliseconds resizePeriod;
};

std::vector<Stalled> StalledPrinters() {
  return {{"a pipe nobody reads",
           [](const std::string& pipe, int millis) { return console::OpenDevicePrinter(pipe.c_str(), millis); }, 1000,
           200ms},
          {"a print service that never answers",
           [](const std::string&, int millis) {
             SilentServicePlace();
             return console::OpenCupsPrinter("office", millis);
           },
           3000, 1500ms}};
}

// The break comes to another thread, as it may in the real program, where the sound
// output has a thread of its own: the printer's wait is not even interrupted.
TEST_F(PrinterFaults, ABreakEndsTheWaitForAStalledPrinterAtOnce) {
  Handle(SIGUSR1, RequestBreak);
  for (const Stalled& printer : StalledPrinters()) {
    SCOPED_TRACE(printer.name);
    console::headless::Start();
    if (reader >= 0) close(reader);
    std::filesystem::remove(folder + "/printer.pipe");
    console::PrinterOutput* output = printer.open(StalledPipe(), 15000);
    std::thread breaks([] {
      std::this_thread::sleep_for(300ms);
      pthread_kill(pthread_self(), SIGUSR1);
    });
    Clock::time_point start = Clock::now();
    EXPECT_EQ(PrintJob(output, nothingOpen, ChapterLines), "break");
    EXPECT_LT(Clock::now() - start, 3s) << "the printer's own limit is 15 s";
    breaks.join();
  }
}

// Resizes closer together than the printer's limit: the limit still holds.
TEST_F(PrinterFaults, SignalsDoNotProlongTheWaitForAStalledPrinter) {
  Handle(SIGWINCH, Interrupt);
  for (const Stalled& printer : StalledPrinters()) {
    SCOPED_TRACE(printer.name);
    if (reader >= 0) close(reader);
    std::filesystem::remove(folder + "/printer.pipe");
    std::string pipe = StalledPipe();
    console::PrinterOutput* output = printer.open(pipe, printer.limitMillis);
    Signaller resizes(SIGWINCH, pthread_self(), printer.resizePeriod, 4 * std::chrono::milliseconds(printer.limitMillis));
    std::string reason = PrintJob(output, nothingOpen, ChapterLines);
    EXPECT_TRUE(resizes.StoppedWhileSending()) << "the job failed only once the signals stopped";
    EXPECT_TRUE(reason == "No answer from the printer " + pipe + ": Connection timed out." ||
                reason == "The print service at " + std::string(SilentServicePlace()) + " did not answer within 3 s.")
        << reason;
  }
}

// A device that keeps taking a little: the limit is for the whole job, so a printer that
// takes a byte now and then cannot keep the reader waiting for ever either.
TEST_F(PrinterFaults, TheLimitIsForTheWholeJob) {
  std::string pipe = StalledPipe();
  std::atomic<bool> done = false;
  std::thread trickles([this, &done] {
    char bytes[4096];
    while (!done) {
      if (read(reader, bytes, sizeof bytes) < 0) {
        // Nothing there yet; the writer stalls until the next read.
      }
      std::this_thread::sleep_for(50ms);
    }
  });
  Clock::time_point start = Clock::now();
  std::string reason = PrintJob(console::OpenDevicePrinter(pipe.c_str(), 1000), nothingOpen, ChapterLines);
  Clock::duration took = Clock::now() - start;
  done = true;
  trickles.join();
  EXPECT_EQ(reason, "No answer from the printer " + pipe + ": Connection timed out.");
  EXPECT_LT(took, 3s) << "taking the whole chapter at this pace lasts over 10 s";
}

TEST(ReportedName, ALongNameLosesItsMiddle) {
  const std::string head = "/media/printers/" + std::string(40, 'a');
  const std::string tail = std::string(40, 'z') + "/usb/lp0";
  struct Case {
    std::string name, shown;
  };
  for (const Case& c : std::vector<Case>{{"/dev/usb/lp0", "/dev/usb/lp0"},
                                         {std::string(48, 'n'), std::string(48, 'n')},
                                         {std::string(22, 'h') + "mmmm" + std::string(23, 't'),
                                          std::string(22, 'h') + "..." + std::string(23, 't')},
                                         {head + tail, head.substr(0, 22) + "..." + tail.substr(tail.size() - 23)}}) {
    std::string shown = console::ShortenedName(c.name).text;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_LE(shown.size(), static_cast<size_t>(console::ReportedNameLength));
  }
}

TEST_F(PrinterFaults, TheReasonOfAFailureStaysAfterALongName) {
  std::string path = folder;
  while (path.size() < 300) path += "/a-folder-that-is-not-there";
  path += "/printer.out";
  std::string reason = PrintJob(console::OpenPrinterOutput(path.c_str()), nothingOpen, 1);
  std::string shown = console::ShortenedName(path).text;
  EXPECT_EQ(reason, "Cannot open the printer " + shown + ": No such file or directory.");
  EXPECT_TRUE(shown.ends_with("not-there/printer.out")) << shown;
  EXPECT_TRUE(shown.starts_with(folder.substr(0, 10))) << shown;
}

// The printer file named by its own path, through a link, and as a second name of it.
TEST_F(PrinterFaults, APrinterThatIsTheChapterRefusesTheJob) {
  std::string chapter = folder + "/chapter.txt";
  std::ofstream(chapter, std::ios::binary) << "the chapter\r\nits second line\r\n";
  std::filesystem::create_symlink(chapter, folder + "/link.txt");
  std::filesystem::create_hard_link(chapter, folder + "/second-name.txt");
  static console::TextFile source;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ASSERT_EQ(console::OpenTextFile(source, "chapter.txt"), 0);
  for (std::string name : {"chapter.txt", "link.txt", "second-name.txt"}) {
    std::string path = folder + "/" + name;
    EXPECT_EQ(PrintJob(console::OpenPrinterOutput(path.c_str()), source, 3),
              "The printer " + std::string(console::ShortenedName(path).text) + " is the chapter itself.");
    EXPECT_EQ(FileBytes(chapter), "the chapter\r\nits second line\r\n");
  }
  std::string other = folder + "/printer.out";
  EXPECT_EQ(PrintJob(console::OpenPrinterOutput(other.c_str()), source, 1), "printed");
  console::CloseTextFile(source);
  std::filesystem::current_path(previous);
}

}  // namespace
