// Reading and skipping the lines of a long chapter, each measured beside the plain passes
// over the same file in the same block size (the read floor and a memchr count);
// passing the lines as SkipTextLines does in blocks of 64 KiB, 256 KiB and 1 MiB, to
// see what the size of a block does; and, with each block-scan variant this machine can
// run (not only the one the reader picks), passing the line ends and searching for a
// text that is not there, in the reader's blocks, to show what a machine without the
// widest vectors would see, each against its own aim.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "bench/bench_support.h"
#include "console/files/block_scan.h"
#include "console/files/text_file.h"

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
  long long count = console::SkipTextLines(chapter, ChapterLines) ? ChapterLines : -1;
  console::CloseTextFile(chapter);
  return count;
}

// The pass of SkipTextLines over the whole file, in blocks of a given size: each block
// read and its line ends counted, up to a byte 26, by the given block scans; with search,
// a text that is not there is looked for in the same pass, as a search that finds nothing
// does.
alignas(4096) console::Byte block[1 << 20];
long long PassInBlocks(int size, const console::BlockScans& scans = console::Scans(), bool search = false) {
  static const console::Byte missing[] = "THE LIGHTHOUSE KEEPER";
  int descriptor = open(ChapterName, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  long long lines = 0;
  ssize_t got;
  while ((got = read(descriptor, block, static_cast<size_t>(size))) > 0) {
    int fill = static_cast<int>(got);
    long long count = 1LL << 60;
    int hit = -1;
    if (search) scans.passLineEndsFindingText(block, 0, fill, count, missing, sizeof missing - 1, hit);
    else scans.passLineEnds(block, 0, fill, count);
    if (hit >= 0) std::abort();
    lines += (1LL << 60) - count;
    if (fill < got) break;
  }
  close(descriptor);
  return lines;
}

std::deque<bench::Comparison> comparisons{
    {"ReadTextLine, 80-character texts", 2.5},
    {"SkipTextLines", 1.2},
    {"passing lines in blocks of 64 KiB", 1.2},
    {"passing lines in blocks of 256 KiB", 1.2},
    {"passing lines in blocks of 1 MiB", 1.2},
};
constexpr size_t FirstVariantComparison = 5;  // then, for each variant, its line ends and its search

// Each iteration runs the plain passes and the pass under test back to back, so all
// see the same machine state; the iteration's time is the pass under test.
void MeasureBeside(benchmark::State& state, bench::Comparison& comparison, const std::function<long long()>& pass) {
  for (auto _ : state) {
    bench::PlainPasses passes;
    if (!bench::TimePlainPasses(ChapterName, ChapterLines, passes)) state.SkipWithError("memchr pass miscounted");
    auto start = std::chrono::steady_clock::now();
    if (pass() != ChapterLines) state.SkipWithError("pass miscounted");
    double took = bench::SecondsSince(start);
    state.SetIterationTime(took);
    bench::Report(state, comparison, took, passes);
  }
  state.SetItemsProcessed(state.iterations() * ChapterLines);
}

void BM_ReadTextLine(benchmark::State& state) { MeasureBeside(state, comparisons[0], ReadAllLines); }
void BM_SkipTextLines(benchmark::State& state) { MeasureBeside(state, comparisons[1], SkipAllLines); }
void BM_PassInBlocks(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  bench::Comparison& comparison = comparisons[size == 64 << 10 ? 2 : size == 256 << 10 ? 3 : 4];
  MeasureBeside(state, comparison, [size] { return PassInBlocks(size); });
}

void BM_ScanVariant(benchmark::State& state) {
  const int variant = static_cast<int>(state.range(0));
  const bool search = state.range(1) != 0;
  bench::Comparison& comparison = comparisons[FirstVariantComparison + static_cast<size_t>(variant) * 2 + search];
  MeasureBeside(state, comparison, [variant, search] {
    return PassInBlocks(console::TextFileBufferSize, console::ScanVariant(variant), search);
  });
}

// The aims of each variant, passing line ends and searching, against the read floor; the
// byte-by-byte variant, there to hold the others to, has none.
struct VariantAims {
  const char* name;
  double lines, search;
};
constexpr VariantAims Aims[] = {
    {"swar", 2.0, 3.0}, {"sse2", 1.6, 2.2}, {"neon", 1.6, 2.2}, {"avx2", 1.3, 1.6}, {"avx512", 1.2, 1.6},
};

VariantAims AimsOf(std::string_view name) {
  for (const VariantAims& aims : Aims)
    if (name == aims.name) return aims;
  return {"", 0, 0};
}

void RegisterScanVariants() {
  for (int variant = 0; variant < console::ScanVariantCount(); ++variant) {
    const console::BlockScans& scans = console::ScanVariant(variant);
    const bool used = &scans == &console::Scans();
    const std::string name = scans.name;
    const VariantAims aims = AimsOf(name);
    comparisons.emplace_back("line ends passed with the " + name + " scans" + (used ? " (the reader's)" : ""),
                             aims.lines);
    comparisons.emplace_back("a missing text searched with the " + name + " scans" + (used ? " (the reader's)" : ""),
                             aims.search);
    for (int search : {0, 1})
      benchmark::RegisterBenchmark(("BM_ScanVariant/" + name + (search ? "/search" : "/lines")).c_str(), BM_ScanVariant)
          ->Args({variant, search})
          ->Iterations(15)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  }
}

BENCHMARK(BM_ReadTextLine)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipTextLines)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassInBlocks)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Iterations(15)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterScanVariants();
  auto prepare = [] {
    long long bytes = bench::WriteWordChapter(ChapterName, ChapterLines, 60, 75, 12345);
    std::printf("chapter: %lld lines, %lld bytes, the reader's blocks of %d bytes, block scans: %s\n", ChapterLines,
                bytes, console::TextFileBufferSize, console::Scans().name);
    return bytes > 0;
  };
  std::vector<const bench::Comparison*> all;
  for (const bench::Comparison& c : comparisons) all.push_back(&c);
  return bench::RunInTemporaryFolder(argc, argv, prepare, all);
}
