// A whole search through a chapter of a million lines for a phrase that does not occur,
// on the headless console: the phrase and Enter are typed, the scan runs to the end and
// a key answers "Nothing found.". Each run is measured beside a plain pass that counts
// the line ends of the same file with memchr; the ratios are reported at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"

#include "console/headless/headless_backend.h"
#include "console/text_file.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/search.h"
#include "viewer/viewer_state.h"

namespace {

constexpr long long ChapterLines = 1000000;
const char* const ChapterName = "chapter.txt";

// One whole search on a fresh headless console; true when it ran to the chapter's end.
bool SearchWholeChapter(const char* phrase) {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  toolkit::soundOn = false;
  viewer::SetViewerStartValues();
  if (console::OpenTextFile(toolkit::chapterFile, ChapterName) != 0) std::abort();
  console::headless::AddKeys(0, std::string(phrase) + "\r");
  // The answer to "Nothing found." comes later, so the window moves do not discard it.
  console::headless::AddKeys(1000, "x");
  viewer::SearchCommand();
  bool toTheEnd = !viewer::moreAfter && viewer::current == viewer::lastLine + 1 &&
                  viewer::fileLineMark - 400 + viewer::lastLine == ChapterLines;
  console::CloseTextFile(toolkit::chapterFile);
  return toTheEnd;
}

bench::Comparison commonFirst{"search, common first letter", 3.0};
bench::Comparison rareFirst{"search, rare first letter", 3.0};

// Each iteration runs the memchr pass and the search back to back, so both see the
// same machine state; the iteration's time is the search's.
void MeasureBeside(benchmark::State& state, bench::Comparison& comparison, const char* phrase) {
  double searchSeconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (bench::CountLineEndsWithMemchr(ChapterName) != ChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += bench::SecondsSince(start);
    start = std::chrono::steady_clock::now();
    if (!SearchWholeChapter(phrase)) state.SkipWithError("the search stopped before the end");
    double seconds = bench::SecondsSince(start);
    searchSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  bench::Report(state, comparison, searchSeconds, memchrSeconds);
  state.SetItemsProcessed(state.iterations() * ChapterLines);
}

// "the" starts many words of the text, in every case; "q" starts none.
void BM_SearchCommonFirstLetter(benchmark::State& state) {
  MeasureBeside(state, commonFirst, "the lighthouse keeper");
}
void BM_SearchRareFirstLetter(benchmark::State& state) { MeasureBeside(state, rareFirst, "quiet harbour"); }

BENCHMARK(BM_SearchCommonFirstLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchRareFirstLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  auto prepare = [] {
    long long bytes = bench::WriteWordChapter(ChapterName, ChapterLines, 50, 79, 2024);
    std::printf("chapter: %lld lines, %lld bytes\n", ChapterLines, bytes);
    return bytes > 0;
  };
  return bench::RunInTemporaryFolder(argc, argv, prepare, {&commonFirst, &rareFirst});
}
