// Autoscroll at speed 9 in the real terminal: the reader runs in tmux (80 x 25, a tmux
// server of its own) on a generated book with sound off, and the bottom row of the pane
// is polled to time each new line. The mean line interval over 200 lines, window move
// included, is compared with the nominal one: ten pauses of 2 ms plus the 23 ms key
// click. The reader's own processor time over those lines gives its share of a core,
// and its voluntary context switches the times a second it woke from a wait.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double NominalMillis = 10 * 2 + 23;
constexpr long long FirstTimedLine = 200;  // the window moves on at line 376
constexpr long long TimedLines = 200;

std::string work;
struct Summary {
  double meanLineMillis = 0;
  double coreShare = 0;  // per cent of one core
  double wakeUpsPerSecond = 0;
} summary;

std::string Run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[512];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    pclose(pipe);
  }
  return output;
}

std::string Tmux(const std::string& arguments) { return Run("tmux -S " + work + "/tmux.sock " + arguments); }

// The processor time the process has used so far, in seconds, from the scheduler's count.
double ProcessorSeconds(const std::string& pid) {
  std::string stat = Run("cat /proc/" + pid + "/schedstat");
  return static_cast<double>(std::atoll(stat.c_str())) / 1e9;
}

// The times the process has given up the processor to wait, so far.
double Waits(const std::string& pid) {
  std::string status = Run("cat /proc/" + pid + "/status");
  size_t at = status.find("voluntary_ctxt_switches:");
  return at == std::string::npos ? 0 : std::atof(status.c_str() + at + 24);
}

bool WaitForText(const std::string& text) {
  for (int tries = 0; tries < 400; ++tries) {
    if (Tmux("capture-pane -p").find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(25ms);
  }
  return false;
}

// The number n of "line n" on the pane's bottom row of text, or -1.
long long BottomLine() {
  std::string row = Tmux("capture-pane -p -S 23 -E 23");
  if (row.rfind("line ", 0) != 0) return -1;
  return std::atoll(row.c_str() + 5);
}

void WriteBook() {
  std::ofstream config(work + "/book.cfg", std::ios::binary);
  config << "AUTOSCROLL\r\n\r\n\r\n\r\n\r\n\r\n\r\nA long chapter\r\n";
  for (int k = 9; k <= 27; ++k) config << "\r\n";
  config << "long.txt\r\n";
  std::ofstream chapter(work + "/long.txt", std::ios::binary);
  for (int k = 1; k <= 2000; ++k) chapter << "line " << k << "\r\n";
}

void AutoscrollSpeed9(benchmark::State& state) {
  char pattern[] = "/tmp/folio-autoscroll-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return state.SkipWithError("no temp folder");
  work = pattern;
  WriteBook();
  Tmux("new-session -d -x 80 -y 25 -c " + work + " 'env FOLIO_SOUND=off FOLIO_PRINTER=" + work + "/printed " +
       FOLIO_BINARY + "'");
  double meanMillis = 0, coreShare = 0, wakeUps = 0;
  bool measured = false;
  std::string pid = Tmux("display-message -p '#{pane_pid}'");
  pid.erase(pid.find_last_not_of("\n") + 1);
  for (auto _ : state) {
    if (!WaitForText("QUIT")) break;
    Tmux("send-keys Enter");
    if (!WaitForText("Use arrows")) break;
    Tmux("send-keys 9");
    Clock::time_point first{}, last{};
    double firstProcessor = 0, lastProcessor = 0, firstWaits = 0, lastWaits = 0;
    long long seen = -1;
    Clock::time_point giveUp = Clock::now() + 60s;
    // Polled every few milliseconds, not in a busy loop, so that the poller does not load
    // the machine the reader's share of a core is measured on.
    while (seen < FirstTimedLine + TimedLines && Clock::now() < giveUp) {
      std::this_thread::sleep_for(4ms);
      long long line = BottomLine();
      Clock::time_point now = Clock::now();
      if (line == seen || line < 0) continue;
      seen = line;
      if (line == FirstTimedLine) {
        first = now;
        firstProcessor = ProcessorSeconds(pid);
        firstWaits = Waits(pid);
      }
      if (line == FirstTimedLine + TimedLines) {
        last = now;
        lastProcessor = ProcessorSeconds(pid);
        lastWaits = Waits(pid);
      }
    }
    if (last == Clock::time_point{} || first == Clock::time_point{}) break;
    double seconds = std::chrono::duration<double>(last - first).count();
    state.SetIterationTime(seconds);
    meanMillis = seconds * 1000 / TimedLines;
    coreShare = (lastProcessor - firstProcessor) / seconds * 100;
    wakeUps = (lastWaits - firstWaits) / seconds;
    measured = true;
  }
  Tmux("kill-server");
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  if (!measured) return state.SkipWithError("the reader did not scroll in tmux");
  state.counters["mean_line_ms"] = meanMillis;
  state.counters["nominal_ms"] = NominalMillis;
  state.counters["deviation_pct"] = (meanMillis - NominalMillis) / NominalMillis * 100;
  state.counters["core_pct"] = coreShare;
  state.counters["wakeups_per_s"] = wakeUps;
  summary = {meanMillis, coreShare, wakeUps};
}

BENCHMARK(AutoscrollSpeed9)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (summary.meanLineMillis > 0)
    std::printf(
        "%-58s %.2f %% of a core (aim: at most 0.5 %%) %s; %.0f wake-ups a second; a line every %.1f ms "
        "(nominal %.0f ms)\n",
        "autoscroll at speed 9, sound off", summary.coreShare, summary.coreShare <= 0.5 ? "met" : "MISSED",
        summary.wakeUpsPerSecond, summary.meanLineMillis, NominalMillis);
  return 0;
}
