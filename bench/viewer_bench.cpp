// The reading screen on a chapter of a million lines, on the headless console: End from
// the first page to the last, one PageBack from the chapter's end, and the time from
// opening a chapter to its first page. End and PageBack are each measured beside a
// plain pass that counts the line ends of the same file with memchr; the ratios, the
// first-page times and the process's peak resident memory are reported at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/headless_backend.h"
#include "console/text_file.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

constexpr long long LongChapterLines = 1000000;
constexpr long long ShortChapterLines = 1000;
const char* const LongChapter = "long.txt";
const char* const ShortChapter = "short.txt";

console::Byte block[console::TextFileBufferSize];

// Writes lines of 55 to 79 characters of varied letters, ended by CR LF, a line at a
// time so that the benchmark process never holds the file.
bool WriteChapter(const char* name, long long lines) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return false;
  unsigned state = 77;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 9; };
  char line[96];
  for (long long k = 0; k < lines; ++k) {
    int length = 55 + static_cast<int>(next() % 25);
    for (int i = 0; i < length; ++i) line[i] = next() % 6 == 0 ? ' ' : static_cast<char>('a' + next() % 26);
    line[length] = '\r';
    line[length + 1] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(length + 2), out);
  }
  return std::fclose(out) == 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The plain pass: the file read in blocks of the same size, line ends counted with memchr.
long long CountLineEndsWithMemchr(const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  long long count = 0;
  ssize_t got;
  while ((got = read(descriptor, block, sizeof block)) > 0) {
    const unsigned char* at = block;
    const unsigned char* end = block + got;
    while (const void* found = std::memchr(at, '\r', static_cast<size_t>(end - at))) {
      ++count;
      at = static_cast<const unsigned char*>(found) + 1;
    }
  }
  close(descriptor);
  return count;
}

// The program as the menu leaves it when a chapter is chosen, sound off.
void OpenChapter(const char* name) {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  toolkit::soundOn = false;
  toolkit::lastKey = 13;
  if (console::OpenTextFile(viewer::chapterFile, name) != 0) std::abort();
  viewer::showWhileLoading = true;
}

long long BottomFileLine() {
  bool moved = viewer::moreBefore || viewer::moreAfter;
  return moved ? viewer::fileLineMark - 400 + viewer::current : viewer::current;
}

struct Comparison {
  const char* name;
  double aim;
  double seconds = 0;
  double memchrSeconds = 0;
};
Comparison endKey{"End on 1,000,000 lines", 3.0};
Comparison pageBack{"PageBack from the end", 1.5};

void Report(benchmark::State& state, Comparison& comparison, double seconds, double memchrSeconds) {
  comparison.seconds = seconds;
  comparison.memchrSeconds = memchrSeconds;
  state.counters["memchr_ms"] = memchrSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = seconds / memchrSeconds;
}

// End typed on the first page, then Esc: the whole chapter is read forward once.
void BM_EndOnALongChapter(benchmark::State& state) {
  double seconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (CountLineEndsWithMemchr(LongChapter) != LongChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += Seconds(start);

    OpenChapter(LongChapter);
    console::headless::AddKeys(std::string_view("\0O\x1b", 3));
    start = std::chrono::steady_clock::now();
    viewer::ViewChapter();
    double took = Seconds(start);
    if (BottomFileLine() != LongChapterLines) state.SkipWithError("End did not reach the last line");
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(viewer::chapterFile);
  }
  Report(state, endKey, seconds, memchrSeconds);
}

// One move back from the window that holds the chapter's end: a reopen, a skip of
// nearly the whole file and 400 lines read.
void BM_PageBackFromTheEnd(benchmark::State& state) {
  double seconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    OpenChapter(LongChapter);
    viewer::LoadChapterStart();
    while (viewer::moreAfter) {
      viewer::current = 376;
      viewer::PageForward();
    }
    viewer::current = 24;
    long long expected = BottomFileLine();

    auto start = std::chrono::steady_clock::now();
    if (CountLineEndsWithMemchr(LongChapter) != LongChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    viewer::PageBack();
    double took = Seconds(start);
    if (BottomFileLine() != expected || viewer::current != 324) state.SkipWithError("PageBack lost its place");
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(viewer::chapterFile);
  }
  Report(state, pageBack, seconds, memchrSeconds);
}

double firstPageMillis[2];

// From opening the chapter file to the reading screen waiting for its first key.
void BM_OpenToFirstPage(benchmark::State& state) {
  const bool isLong = state.range(0) != 0;
  const char* name = isLong ? LongChapter : ShortChapter;
  double seconds = 0;
  for (auto _ : state) {
    OpenChapter(name);
    console::CloseTextFile(viewer::chapterFile);
    auto start = std::chrono::steady_clock::now();
    if (console::OpenTextFile(viewer::chapterFile, name) != 0) std::abort();
    try {
      viewer::ViewChapter();
    } catch (const console::headless::ScriptExhausted&) {
      // the first key read: the page is up
    }
    double took = Seconds(start);
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(viewer::chapterFile);
  }
  firstPageMillis[isLong] = seconds * 1000 / static_cast<double>(state.iterations());
  state.SetLabel(isLong ? "1,000,000 lines" : "1,000 lines");
}

BENCHMARK(BM_EndOnALongChapter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageBackFromTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenToFirstPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintSummary(const Comparison& c) {
  if (c.memchrSeconds <= 0) return;
  double ratio = c.seconds / c.memchrSeconds;
  std::printf("%-26s %5.2fx the memchr pass (aim: within %.1fx) %s\n", c.name, ratio, c.aim,
              ratio <= c.aim ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/folio-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  if (!WriteChapter(LongChapter, LongChapterLines) || !WriteChapter(ShortChapter, ShortChapterLines)) return 1;
  std::printf("chapter: %lld lines, %lld bytes\n", LongChapterLines,
              static_cast<long long>(std::filesystem::file_size(LongChapter)));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary(endKey);
  PrintSummary(pageBack);
  for (int isLong : {0, 1})
    if (firstPageMillis[isLong] > 0)
      std::printf("open to first page, %-15s %.3f ms (aim: under 1 ms) %s\n",
                  isLong ? "1,000,000 lines" : "1,000 lines", firstPageMillis[isLong],
                  firstPageMillis[isLong] < 1.0 ? "met" : "MISSED");
  struct rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of this process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return 0;
}
