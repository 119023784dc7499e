// A whole search through a chapter of a million lines for a phrase that does not occur,
// on the headless console: the phrase and Enter are typed, the scan runs to the end and
// a key answers "Nothing found.". Each run is measured beside a plain pass that counts
// the line ends of the same file with memchr; the ratios are reported at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include "viewer/search.h"
#include "viewer/viewer_state.h"

namespace {

constexpr long long ChapterLines = 1000000;
const char* const ChapterName = "chapter.txt";

console::Byte block[console::TextFileBufferSize];

// Lines of 50 to 79 characters of English-like words, ended by CR LF.
std::string MakeChapter() {
  static const char* const words[] = {
      "the", "of", "and", "a", "to", "in", "is", "was", "that", "he", "for", "it", "with", "as",
      "his", "on", "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an",
      "they", "which", "one", "you", "were", "her", "all", "she", "there", "would", "their",
      "The", "Then", "THEY", "harbour", "lantern", "keeper", "tide", "stood", "light", "house",
      "evening", "thought", "though", "through", "thrown", "theirs", "theme", "letters",
  };
  constexpr int wordCount = sizeof words / sizeof words[0];
  unsigned state = 2024;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  std::string text;
  text.reserve(static_cast<size_t>(ChapterLines) * 68);
  std::string line;
  for (long long k = 0; k < ChapterLines; ++k) {
    size_t target = 50 + next() % 30;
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

// One whole search on a fresh headless console; true when it ran to the chapter's end.
bool SearchWholeChapter(const char* phrase) {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  toolkit::soundOn = false;
  viewer::SetViewerStartValues();
  if (console::OpenTextFile(viewer::chapterFile, ChapterName) != 0) std::abort();
  console::headless::AddKeys(0, std::string(phrase) + "\r");
  // The answer to "Nothing found." comes later, so the window moves do not discard it.
  console::headless::AddKeys(1000, "x");
  viewer::SearchCommand();
  bool toTheEnd = !viewer::moreAfter && viewer::current == viewer::lastLine + 1 &&
                  viewer::fileLineMark - 400 + viewer::lastLine == ChapterLines;
  console::CloseTextFile(viewer::chapterFile);
  return toTheEnd;
}

struct Comparison {
  const char* name;
  double searchSeconds = 0;
  double memchrSeconds = 0;
};
constexpr double Aim = 3.0;
Comparison commonFirst{"search, common first letter"};
Comparison rareFirst{"search, rare first letter"};

// Each iteration runs the memchr pass and the search back to back, so both see the
// same machine state; the iteration's time is the search's.
void MeasureBeside(benchmark::State& state, Comparison& comparison, const char* phrase) {
  double searchSeconds = 0, memchrSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (CountLineEndsWithMemchr() != ChapterLines) state.SkipWithError("memchr pass miscounted");
    memchrSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!SearchWholeChapter(phrase)) state.SkipWithError("the search stopped before the end");
    double seconds = Seconds(start);
    searchSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  comparison.searchSeconds = searchSeconds;
  comparison.memchrSeconds = memchrSeconds;
  state.counters["memchr_ms"] = memchrSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = searchSeconds / memchrSeconds;
  state.SetItemsProcessed(state.iterations() * ChapterLines);
}

// "the" starts many words of the text, in every case; "q" starts none.
void BM_SearchCommonFirstLetter(benchmark::State& state) {
  MeasureBeside(state, commonFirst, "the lighthouse keeper");
}
void BM_SearchRareFirstLetter(benchmark::State& state) { MeasureBeside(state, rareFirst, "quiet harbour"); }

BENCHMARK(BM_SearchCommonFirstLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchRareFirstLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintSummary(const Comparison& c) {
  if (c.memchrSeconds <= 0) return;
  double ratio = c.searchSeconds / c.memchrSeconds;
  std::printf("%-30s %5.2fx the memchr pass (aim: within %.1fx) %s\n", c.name, ratio, Aim,
              ratio <= Aim ? "met" : "MISSED");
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
    std::printf("chapter: %lld lines, %zu bytes\n", ChapterLines, text.size());
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary(commonFirst);
  PrintSummary(rareFirst);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return 0;
}
