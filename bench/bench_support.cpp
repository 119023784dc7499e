/*
 * Writes the test chapters, times plain reads of them and turns a benchmark's times into ratios
 * printed against their aims. A run passes through TimePlainPasses first, and its two times then
 * go to Report, which adds the run to a Comparison that RunInTemporaryFolder prints once the
 * benchmarks are over. Both plain passes read into the one static block, so they must not run at
 * the same time. Chapter names are relative, and so resolve inside the temporary folder while it
 * is the current directory.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/files/text_file.h"

namespace bench {

namespace {

// Aligned as the reader's buffer is, so that the floor reads no slower than the reader.
alignas(alignof(console::TextFile)) console::Byte block[console::TextFileBufferSize];

// "light" and "house" stand only as separate words: a "lighthouse" here could let the search meant
// to find nothing succeed. Words such as "then", "they" and "theme" give a search for "the" many
// near matches.
const char* const Words[] = {
    "the", "of", "and", "a", "to", "in", "is", "was", "that", "he", "for", "it", "with", "as",
    "his", "on", "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an",
    "they", "which", "one", "you", "were", "her", "all", "she", "there", "would", "their",
    "The", "Then", "THEY", "harbour", "lantern", "keeper", "tide", "stood", "light", "house",
    "evening", "thought", "though", "through", "thrown", "theirs", "theme", "letters",
};
constexpr unsigned WordCount = sizeof Words / sizeof Words[0];

// The first three figures of /proc/loadavg.
std::string LoadAverage() {
  std::string figures;
  if (std::FILE* in = std::fopen("/proc/loadavg", "r")) {
    char line[128] = {};
    if (std::fgets(line, sizeof line, in)) figures = line;
    std::fclose(in);
  }
  // The search starts at 0, then one past the space just found. In "0.52 0.58 0.59 1/389 4242" it
  // stops at 4, 9 and 14, and the first 14 characters are kept. With no text it stays npos and the
  // result is empty.
  size_t third = 0;
  for (int k = 0; k < 3 && third != std::string::npos; ++k) third = figures.find(' ', third + (k > 0));
  return figures.substr(0, third);
}

}  // namespace

long long WriteWordChapter(const char* name, long long count, int minLength, int maxLength, unsigned seed,
                           long long plantLine, const char* plantText) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return -1;
  // The unsigned product wraps by design. The low 8 bits are dropped because they repeat with
  // short periods. The seed is a by-value parameter, so equal arguments write equal chapters.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  std::string line;
  long long bytes = 0;
  for (long long k = 0; k < count; ++k) {
    // For 60 and 79 the remainder is 0..19, giving 60..79. maxLength must not be below minLength:
    // one less would divide by zero.
    size_t target = static_cast<size_t>(minLength) + next() % static_cast<unsigned>(maxLength - minLength + 1);
    line.clear();
    while (line.size() < target) {
      if (!line.empty()) line += ' ';
      line += Words[next() % WordCount];
    }
    // The last word may be cut short, or the line left ending in a space, to hit the drawn length
    // exactly.
    line.resize(target);
    // Replaced after the draws, so planting a line leaves the other lines as they were.
    if (k + 1 == plantLine) line = plantText;
    line += "\r\n";
    bytes += static_cast<long long>(std::fwrite(line.data(), 1, line.size(), out));
  }
  return std::fclose(out) == 0 ? bytes : -1;
}

long long WriteLineEndChapter(const char* name, long long count) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return -1;
  std::string ends(1 << 20, '\r');
  long long bytes = 0;
  for (long long left = count; left > 0;) {
    // For 300,000,000 bytes this gives 286 full blocks and a last one of 107,264.
    size_t part = left < static_cast<long long>(ends.size()) ? static_cast<size_t>(left) : ends.size();
    bytes += static_cast<long long>(std::fwrite(ends.data(), 1, part, out));
    left -= static_cast<long long>(part);
  }
  return std::fclose(out) == 0 ? bytes : -1;
}

long long ReadThrough(const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  long long bytes = 0;
  ssize_t got;
  while ((got = read(descriptor, block, sizeof block)) > 0) bytes += got;
  close(descriptor);
  return bytes;
}

bool TimePlainPasses(const char* name, long long lines, PlainPasses& passes) {
  auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(ReadThrough(name));
  passes.floorSeconds = SecondsSince(start);
  start = std::chrono::steady_clock::now();
  // Holds for both chapter kinds, as each line has exactly one CR, with or without an LF.
  bool counted = CountLineEndsWithMemchr(name) == lines;
  passes.memchrSeconds = SecondsSince(start);
  return counted;
}

void DropFromPageCache(const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  // DONTNEED leaves dirty pages in the cache, so the data is written out first.
  fdatasync(descriptor);
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  close(descriptor);
}

long long CountLineEndsWithMemchr(const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  long long count = 0;
  ssize_t got;
  while ((got = read(descriptor, block, sizeof block)) > 0) {
    const unsigned char* at = block;
    const unsigned char* end = block + got;
    // After a CR in the last byte the remaining length is 0 and memchr returns null, ending the
    // block.
    while (const void* found = std::memchr(at, '\r', static_cast<size_t>(end - at))) {
      ++count;
      at = static_cast<const unsigned char*>(found) + 1;
    }
  }
  close(descriptor);
  return count;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Comparison::MedianOf(const std::vector<double>& values) {
  if (values.empty()) return 0;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

void Report(benchmark::State& state, Comparison& comparison, double seconds, const PlainPasses& passes) {
  // Each ratio is taken within its own run, so the printed median ratio need not equal the median
  // time divided by the median floor.
  comparison.ratios.push_back(seconds / passes.floorSeconds);
  comparison.memchrRatios.push_back(seconds / passes.memchrSeconds);
  comparison.seconds.push_back(seconds);
  comparison.floorSeconds.push_back(passes.floorSeconds);
  state.counters["floor_ms"] = passes.floorSeconds * 1000;
  state.counters["memchr_ms"] = passes.memchrSeconds * 1000;
  state.counters["floor_ratio"] = comparison.Median();
  state.counters["memchr_ratio"] = Comparison::MedianOf(comparison.memchrRatios);
}

int RunInTemporaryFolder(int argc, char** argv, const std::function<bool()>& prepare,
                         const std::vector<const Comparison*>& comparisons,
                         const std::function<void()>& summarise) {
  char folder[] = "/tmp/folio-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  int status = 1;
  if (prepare()) {
    benchmark::Initialize(&argc, argv);
    std::string loadBefore = LoadAverage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("load average (1, 5, 15 minutes) before: %s, after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
    std::printf("%-78s %9s %9s %7s %7s\n", "", "ms", "floor ms", "/floor", "/memchr");
    for (const Comparison* c : comparisons) {
      // A benchmark filtered out on the command line has no runs, and gets no row.
      if (c->ratios.empty()) continue;
      double ratio = c->Median();
      std::printf("%-78s %9.3f %9.1f %6.2fx %6.2fx", c->name.c_str(), Comparison::MedianOf(c->seconds) * 1000,
                  Comparison::MedianOf(c->floorSeconds) * 1000, ratio, Comparison::MedianOf(c->memchrRatios));
      const double millis = Comparison::MedianOf(c->seconds) * 1000;
      if (c->aim > 0 && c->inMillis)
        std::printf(" (aim: at most %.2f ms) %s", c->aim, millis <= c->aim ? "met" : "MISSED");
      else if (c->aim > 0)
        std::printf(" (aim: at most %.2fx the read floor) %s", c->aim, ratio <= c->aim ? "met" : "MISSED");
      std::printf("\n");
    }
    if (summarise) summarise();
    status = 0;
  }
  // Leaves the folder before deleting it, also when prepare failed.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return status;
}

}  // namespace bench
