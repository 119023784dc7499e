// The reading screen on a chapter of a million lines, on the headless console: End from
// the first page to the last, one PageBack from the chapter's end, and the time from
// opening a chapter to its first page. End and PageBack are each measured beside a
// plain pass that counts the line ends of the same file with memchr; the ratios, the
// first-page times and the process's peak resident memory are reported at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"

#include "console/headless/headless_backend.h"
#include "console/text_file.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

constexpr long long LongChapterLines = 1000000;
constexpr long long ShortChapterLines = 1000;
const char* const LongChapter = "long.txt";
const char* const ShortChapter = "short.txt";

// The program as the menu leaves it when a chapter is chosen, sound off.
void OpenChapter(const char* name) {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  toolkit::soundOn = false;
  toolkit::lastKey = 13;
  if (console::OpenTextFile(toolkit::chapterFile, name) != 0) std::abort();
  viewer::showWhileLoading = true;
}

long long BottomFileLine() {
  bool moved = viewer::moreBefore || viewer::moreAfter;
  return moved ? viewer::fileLineMark - 400 + viewer::current : viewer::current;
}

bench::Comparison endKey{"End on 1,000,000 lines", 3.0};
bench::Comparison pageBack{"PageBack from the end", 1.5};

// End typed on the first page, then Esc: the whole chapter is read forward once.
void BM_EndOnALongChapter(benchmark::State& state) {
  double seconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (bench::CountLineEndsWithMemchr(LongChapter) != LongChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += bench::SecondsSince(start);

    OpenChapter(LongChapter);
    console::headless::AddKeys(std::string_view("\0O\x1b", 3));
    start = std::chrono::steady_clock::now();
    viewer::ViewChapter();
    double took = bench::SecondsSince(start);
    if (BottomFileLine() != LongChapterLines) state.SkipWithError("End did not reach the last line");
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(toolkit::chapterFile);
  }
  bench::Report(state, endKey, seconds, memchrSeconds);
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
    if (bench::CountLineEndsWithMemchr(LongChapter) != LongChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += bench::SecondsSince(start);
    start = std::chrono::steady_clock::now();
    viewer::PageBack();
    double took = bench::SecondsSince(start);
    if (BottomFileLine() != expected || viewer::current != 324) state.SkipWithError("PageBack lost its place");
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(toolkit::chapterFile);
  }
  bench::Report(state, pageBack, seconds, memchrSeconds);
}

double firstPageMillis[2];

// From opening the chapter file to the reading screen waiting for its first key.
void BM_OpenToFirstPage(benchmark::State& state) {
  const bool isLong = state.range(0) != 0;
  const char* name = isLong ? LongChapter : ShortChapter;
  double seconds = 0;
  for (auto _ : state) {
    OpenChapter(name);
    console::CloseTextFile(toolkit::chapterFile);
    auto start = std::chrono::steady_clock::now();
    if (console::OpenTextFile(toolkit::chapterFile, name) != 0) std::abort();
    try {
      viewer::ViewChapter();
    } catch (const console::headless::ScriptExhausted&) {
      // the first key read: the page is up
    }
    double took = bench::SecondsSince(start);
    seconds += took;
    state.SetIterationTime(took);
    console::CloseTextFile(toolkit::chapterFile);
  }
  firstPageMillis[isLong] = seconds * 1000 / static_cast<double>(state.iterations());
  state.SetLabel(isLong ? "1,000,000 lines" : "1,000 lines");
}

BENCHMARK(BM_EndOnALongChapter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageBackFromTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenToFirstPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  auto prepare = [] {
    long long bytes = bench::WriteWordChapter(LongChapter, LongChapterLines, 55, 79, 77);
    std::printf("chapter: %lld lines, %lld bytes\n", LongChapterLines, bytes);
    return bytes > 0 && bench::WriteWordChapter(ShortChapter, ShortChapterLines, 55, 79, 77) > 0;
  };
  auto summarise = [] {
    for (int isLong : {0, 1})
      if (firstPageMillis[isLong] > 0)
        std::printf("open to first page, %-15s %.3f ms (aim: under 1 ms) %s\n",
                    isLong ? "1,000,000 lines" : "1,000 lines", firstPageMillis[isLong],
                    firstPageMillis[isLong] < 1.0 ? "met" : "MISSED");
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of this process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  };
  return bench::RunInTemporaryFolder(argc, argv, prepare, {&endKey, &pageBack}, summarise);
}
