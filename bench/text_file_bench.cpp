// Reading and skipping the lines of a long chapter, each measured beside a plain pass
// that counts the line ends of the same file with memchr, read in the same block size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "console/text_file.h"

namespace {

constexpr long long ChapterLines = 1000000;
const char* const ChapterName = "chapter.txt";

console::TextFile chapter;

long long ReadAllLines() {
  if (console::OpenTextFile(chapter, ChapterName) != 0) std::abort();
  console::ShortText<80> text;
  long long count = 0;
  while (!console::AtEndOfFile(chapter)) {
    console::ReadTextLine(chapter, text);
    benchmark::DoNotOptimize(text.length);
    ++count;
  }
  console::CloseTextFile(chapter);
  return count;
}

long long SkipAllLines() {
  if (console::OpenTextFile(chapter, ChapterName) != 0) std::abort();
  console::SkipTextLines(chapter, ChapterLines);
  long long count = console::AtEndOfFile(chapter) ? ChapterLines : -1;
  console::CloseTextFile(chapter);
  return count;
}

bench::Comparison reading{"ReadTextLine, 80-character texts", 2.0};
bench::Comparison skipping{"SkipTextLines", 1.3};

// Each iteration runs the memchr pass and the pass under test back to back, so both
// see the same machine state; the iteration's time is the pass under test.
void MeasureBeside(benchmark::State& state, bench::Comparison& comparison, long long (*pass)()) {
  double seconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (bench::CountLineEndsWithMemchr(ChapterName) != ChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += bench::SecondsSince(start);
    start = std::chrono::steady_clock::now();
    if (pass() != ChapterLines) state.SkipWithError("pass miscounted");
    double took = bench::SecondsSince(start);
    seconds += took;
    state.SetIterationTime(took);
  }
  bench::Report(state, comparison, seconds, memchrSeconds);
  state.SetItemsProcessed(state.iterations() * ChapterLines);
}

void BM_ReadTextLine(benchmark::State& state) { MeasureBeside(state, reading, ReadAllLines); }
void BM_SkipTextLines(benchmark::State& state) { MeasureBeside(state, skipping, SkipAllLines); }

BENCHMARK(BM_ReadTextLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkipTextLines)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  auto prepare = [] {
    long long bytes = bench::WriteWordChapter(ChapterName, ChapterLines, 60, 75, 12345);
    std::printf("chapter: %lld lines, %lld bytes, blocks of %d bytes\n", ChapterLines, bytes,
                console::TextFileBufferSize);
    return bytes > 0;
  };
  return bench::RunInTemporaryFolder(argc, argv, prepare, {&reading, &skipping});
}
