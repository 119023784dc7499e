// Reading and skipping the lines of a long chapter, each measured beside a plain pass
// that counts the line ends of the same file with memchr, read in the same block size.
// The ratios are reported as counters and in a summary at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/text_file.h"

namespace {

constexpr long long ChapterLines = 1000000;
const char* const ChapterName = "chapter.txt";

console::TextFile chapter;
console::Byte block[console::TextFileBufferSize];

// Words of a plain English-like text; lines of 60 to 75 characters ended by CR LF.
std::string MakeChapter() {
  static const char* const words[] = {
      "the", "of", "and", "a", "to", "in", "is", "was", "that", "he", "for", "it", "with", "as",
      "his", "on", "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an",
      "they", "which", "one", "you", "were", "her", "all", "she", "there", "would", "their",
      "chapter", "window", "morning", "remembered", "quietly", "across", "letters", "harbour",
      "evening", "travellers", "mountain", "question", "answered", "library", "through",
  };
  constexpr int wordCount = sizeof words / sizeof words[0];
  unsigned state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  std::string text;
  text.reserve(static_cast<size_t>(ChapterLines) * 70);
  std::string line;
  for (long long k = 0; k < ChapterLines; ++k) {
    size_t target = 60 + next() % 16;
    line.clear();
    while (line.size() < target) {
      if (!line.empty()) line += ' ';
      line += words[next() % wordCount];
    }
    line.resize(target);
    text += line;
    text += "\r\n";
  }
  return text;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The plain pass: the file read in blocks of the same size, line ends counted with memchr.
long long CountLineEndsWithMemchr() {
  int descriptor = open(ChapterName, O_RDONLY | O_CLOEXEC);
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

struct Comparison {
  const char* name;
  double aim;
  double fileSeconds = 0;
  double memchrSeconds = 0;
};
Comparison reading{"ReadTextLine, 80-character texts", 2.0};
Comparison skipping{"SkipTextLines", 1.3};

// Each iteration runs the memchr pass and the pass under test back to back, so both
// see the same machine state; the iteration's time is the pass under test.
void MeasureBeside(benchmark::State& state, Comparison& comparison, long long (*pass)()) {
  double fileSeconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (CountLineEndsWithMemchr() != ChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    if (pass() != ChapterLines) state.SkipWithError("pass miscounted");
    double seconds = Seconds(start);
    fileSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  comparison.fileSeconds = fileSeconds;
  comparison.memchrSeconds = memchrSeconds;
  state.counters["memchr_ms"] = memchrSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = fileSeconds / memchrSeconds;
  state.SetItemsProcessed(state.iterations() * ChapterLines);
}

void BM_ReadTextLine(benchmark::State& state) { MeasureBeside(state, reading, ReadAllLines); }
void BM_SkipTextLines(benchmark::State& state) { MeasureBeside(state, skipping, SkipAllLines); }

BENCHMARK(BM_ReadTextLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkipTextLines)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintSummary(const Comparison& c) {
  if (c.memchrSeconds <= 0) return;
  double ratio = c.fileSeconds / c.memchrSeconds;
  std::printf("%-34s %5.2fx the memchr pass (aim: within %.1fx) %s\n", c.name, ratio, c.aim,
              ratio <= c.aim ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/folio-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    std::string text = MakeChapter();
    std::FILE* out = std::fopen(ChapterName, "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) return 1;
    std::printf("chapter: %lld lines, %zu bytes, blocks of %d bytes\n", ChapterLines, text.size(),
                console::TextFileBufferSize);
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary(reading);
  PrintSummary(skipping);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return 0;
}
