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

console::Byte block[console::TextFileBufferSize];

const char* const Words[] = {
    "the", "of", "and", "a", "to", "in", "is", "was", "that", "he", "for", "it", "with", "as",
    "his", "on", "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an",
    "they", "which", "one", "you", "were", "her", "all", "she", "there", "would", "their",
    "The", "Then", "THEY", "harbour", "lantern", "keeper", "tide", "stood", "light", "house",
    "evening", "thought", "though", "through", "thrown", "theirs", "theme", "letters",
};
constexpr unsigned WordCount = sizeof Words / sizeof Words[0];

}  // namespace

long long WriteWordChapter(const char* name, long long count, int minLength, int maxLength, unsigned seed,
                           long long plantLine, const char* plantText) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return -1;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  std::string line;
  long long bytes = 0;
  for (long long k = 0; k < count; ++k) {
    size_t target = static_cast<size_t>(minLength) + next() % static_cast<unsigned>(maxLength - minLength + 1);
    line.clear();
    while (line.size() < target) {
      if (!line.empty()) line += ' ';
      line += Words[next() % WordCount];
    }
    line.resize(target);
    if (k + 1 == plantLine) line = plantText;
    line += "\r\n";
    bytes += static_cast<long long>(std::fwrite(line.data(), 1, line.size(), out));
  }
  return std::fclose(out) == 0 ? bytes : -1;
}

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

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Comparison::Median() const {
  if (ratios.empty()) return 0;
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

void Report(benchmark::State& state, Comparison& comparison, double seconds, double memchrSeconds) {
  comparison.ratios.push_back(seconds / memchrSeconds);
  state.counters["memchr_ms"] = memchrSeconds * 1000;
  state.counters["ratio"] = comparison.Median();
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Comparison* c : comparisons) {
      if (c->ratios.empty()) continue;
      double ratio = c->Median();
      std::printf("%-58s %5.2fx the memchr pass (aim: at most %.2fx) %s\n", c->name.c_str(), ratio, c->aim,
                  ratio <= c->aim ? "met" : "MISSED");
    }
    if (summarise) summarise();
    status = 0;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return status;
}

}  // namespace bench
