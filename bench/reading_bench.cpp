// The reading screen's long operations on the headless console, on chapters of
// 1,000,000 and 10,000,000 lines of about 20, 70 and 200 characters and one of
// 300,000,000 empty lines ended by CR alone: End from the first page, Page Up across the
// window's edge from the chapter's end and End a second time (each from the places the
// first End noted: aimed at a time, and so read on a chapter of 100,000,000 lines too),
// a search that finds nothing and one that finds a phrase near the end, and opening the
// chapter at its last line as a resumed reader does. Each run is set beside the plain
// passes over the same file (the read floor and a memchr count of the line ends), and
// the median ratio to the read floor, or the median time, is reported against its aim. Then End on a chapter dropped from the
// page cache beside `wc -l` on the same cold file, the time from opening a chapter to
// its first page, the work of one Down key, and the process's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "bench/bench_support.h"

#include "console/headless/headless_backend.h"
#include "console/files/text_file.h"
#include "toolkit/program_state.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/page_line.h"
#include "viewer/search.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

struct Chapter {
  std::string label;  // "1,000,000 lines of 70 characters"
  std::string name;
  long long lines;
  int minLength, maxLength;  // 0: empty lines, ended by CR alone
  bool deep = false;         // read only for the moves whose aim is a time
};

std::vector<Chapter> chapters;
constexpr long long PlantFromEnd = 50;  // the phrase found near the end is this far before it
const char* const PlantedLine = "and there stood the quiet harbour at last, under the light";
const char* const FoundPhrase = "quiet harbour";
const char* const MissingPhrase = "the lighthouse keeper";  // "lighthouse" is no word of the text

// The program as the menu leaves it when a chapter is chosen, sound off. The chapter is
// given a modification time of its own each time, so that no places of its lines noted
// by the runs before are taken for its own: each run reads it as a chapter not read
// before.
void OpenChapter(const Chapter& chapter) {
  static long long openings = 0;
  const timespec written[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(1000000000 + ++openings), 0}};
  if (utimensat(AT_FDCWD, chapter.name.c_str(), written, 0) != 0) std::abort();
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  toolkit::soundOn = false;
  toolkit::lastKey = 13;
  if (console::OpenTextFile(toolkit::chapterFile, chapter.name) != 0) std::abort();
  viewer::showWhileLoading = true;
}

void CloseChapter() { console::CloseTextFile(toolkit::chapterFile); }

long long FileLineOfSlot(int slot) {
  bool moved = viewer::moreBefore || viewer::moreAfter;
  return moved ? viewer::fileLineMark - 400 + slot : slot;
}

// Runs op (which returns its own seconds, or a negative number when it went wrong) beside
// the memchr pass, once an iteration.
void MeasureBeside(benchmark::State& state, const Chapter& chapter, bench::Comparison& comparison,
                   const std::function<double()>& op) {
  for (auto _ : state) {
    bench::PlainPasses passes;
    if (!bench::TimePlainPasses(chapter.name.c_str(), chapter.lines, passes)) state.SkipWithError("memchr miscounted");
    double seconds = op();
    if (seconds < 0) {
      state.SkipWithError("the operation did not end where it should");
      break;
    }
    state.SetIterationTime(seconds);
    bench::Report(state, comparison, seconds, passes);
  }
}

// End typed on the first page, then Esc: the whole chapter is read forward once.
double EndFromTheFirstPage(const Chapter& chapter) {
  OpenChapter(chapter);
  console::headless::AddKeys(std::string_view("\0O\x1b", 3));
  auto start = std::chrono::steady_clock::now();
  viewer::ViewChapter();
  double seconds = bench::SecondsSince(start);
  bool atEnd = FileLineOfSlot(viewer::current) == chapter.lines;
  CloseChapter();
  return atEnd ? seconds : -1;
}

// The chapter opened at the page that ends with its last line, as when a reader resumes
// where it was left, then Esc.
double ResumeAtTheLastLine(const Chapter& chapter) {
  OpenChapter(chapter);
  viewer::resumeLine = chapter.lines;
  console::headless::AddKeys("\x1b");
  auto start = std::chrono::steady_clock::now();
  viewer::ViewChapter();
  double seconds = bench::SecondsSince(start);
  bool there = FileLineOfSlot(viewer::current) == chapter.lines;
  CloseChapter();
  return there ? seconds : -1;
}

// From the window that holds the chapter's end, reached by End, Page Up to slot 24: the
// window moves back 300 lines, rereading the chapter from the nearest place noted
// before the window's start.
double PageUpAcrossTheEdge(const Chapter& chapter) {
  OpenChapter(chapter);
  viewer::LoadChapterStart();
  viewer::current = 376;
  viewer::PageForwardUntil({});
  viewer::current = 24;
  long long expected = FileLineOfSlot(viewer::current);
  auto start = std::chrono::steady_clock::now();
  viewer::PageBack();
  double seconds = bench::SecondsSince(start);
  bool kept = FileLineOfSlot(viewer::current) == expected && viewer::current == 324;
  CloseChapter();
  return kept ? seconds : -1;
}

// End, then Home, then End again, the second End timed: the moves to the end go over
// the lines the first one read straight to the places it noted.
double EndASecondTime(const Chapter& chapter) {
  OpenChapter(chapter);
  viewer::LoadChapterStart();
  viewer::current = 376;
  viewer::PageForwardUntil({});
  viewer::LoadChapterStart();
  viewer::current = 376;
  auto start = std::chrono::steady_clock::now();
  viewer::PageForwardUntil({});
  double seconds = bench::SecondsSince(start);
  bool atEnd = !viewer::moreAfter && FileLineOfSlot(viewer::lastLine) == chapter.lines;
  CloseChapter();
  return atEnd ? seconds : -1;
}

// A whole search for a phrase: typed with Enter, then "x" answers the first question,
// a hit's or "Nothing found.". True when it found what it should.
double Search(const Chapter& chapter, const char* phrase, bool found) {
  OpenChapter(chapter);
  viewer::showWhileLoading = false;
  console::headless::AddKeys(0, std::string(phrase) + "\r");
  // The answer comes later, so that no window move throws it away.
  console::headless::AddKeys(1000, "x");
  auto start = std::chrono::steady_clock::now();
  viewer::SearchCommand();
  double seconds = bench::SecondsSince(start);
  bool right = found ? FileLineOfSlot(viewer::current - viewer::hitBelow) == chapter.lines - PlantFromEnd
                     : !viewer::moreAfter && viewer::current == viewer::lastLine + 1 &&
                           FileLineOfSlot(viewer::lastLine) == chapter.lines;
  CloseChapter();
  return right ? seconds : -1;
}

std::deque<bench::Comparison> comparisons;

void RegisterComparisons() {
  for (const Chapter& chapter : chapters) {
    const int runs = chapter.lines > 1000000 ? 5 : 9;
    const bool words = chapter.maxLength > 0;
    struct Operation {
      const char* name;
      double aim;
      bool inMillis;  // the aim is a time, whatever the chapter's length
      std::function<double(const Chapter&)> run;
    };
    const Operation operations[] = {
        {"End", 1.3, false, EndFromTheFirstPage},
        {"Page Up across the window edge at the end", 1, true, PageUpAcrossTheEdge},
        {"End a second time", 1, true, EndASecondTime},
        {"search, nothing found", 1.6, false, [](const Chapter& c) { return Search(c, MissingPhrase, false); }},
        {"search, found near the end", 1.6, false, [](const Chapter& c) { return Search(c, FoundPhrase, true); }},
        {"resumed at the last line", 1.3, false, ResumeAtTheLastLine},
    };
    for (const Operation& operation : operations) {
      if (!words && std::string_view(operation.name) == "search, found near the end") continue;
      // The deepest chapter is read for the moves that must not cost more as it grows.
      if (chapter.deep && !operation.inMillis) continue;
      comparisons.emplace_back(std::string(operation.name) + ", " + chapter.label, operation.aim, operation.inMillis);
      bench::Comparison& comparison = comparisons.back();
      auto run = operation.run;
      benchmark::RegisterBenchmark(comparison.name.c_str(),
                                   [&chapter, &comparison, run](benchmark::State& state) {
                                     MeasureBeside(state, chapter, comparison, [&] { return run(chapter); });
                                   })
          ->Iterations(runs)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The time of a program run to its end, or a negative number when it failed.
double TimeCommand(const char* program, const char* argument, const char* file) {
  char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), const_cast<char*>(file), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child;
  int status = 0;
  bool ran = posix_spawnp(&child, program, &actions, nullptr, arguments, environ) == 0 &&
             waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double seconds = bench::SecondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  return ran ? seconds : -1;
}

// End on the chapter just dropped from the page cache, beside `wc -l` on the same file
// just dropped: the first opening of a chapter that was not read lately.
std::vector<double> coldEndSeconds, coldCountSeconds;
void BM_ColdEndBesideWc(benchmark::State& state) {
  const Chapter& chapter = chapters[4];
  for (auto _ : state) {
    bench::DropFromPageCache(chapter.name.c_str());
    double counting = TimeCommand("wc", "-l", chapter.name.c_str());
    bench::DropFromPageCache(chapter.name.c_str());
    double seconds = EndFromTheFirstPage(chapter);
    if (counting < 0 || seconds < 0) {
      state.SkipWithError("wc -l or End failed");
      break;
    }
    coldEndSeconds.push_back(seconds);
    coldCountSeconds.push_back(counting);
    state.SetIterationTime(seconds);
    state.counters["wc_ms"] = counting * 1000;
  }
  state.SetLabel(chapter.label + ", cold");
}

double firstPageMillis[2];

// From opening the chapter file to the reading screen waiting for its first key.
void BM_OpenToFirstPage(benchmark::State& state) {
  const bool isLong = state.range(0) != 0;
  Chapter chapter = isLong ? chapters[4] : Chapter{"1,000 lines", "short.txt", 1000, 60, 80};
  double seconds = 0;
  for (auto _ : state) {
    OpenChapter(chapter);
    CloseChapter();
    auto start = std::chrono::steady_clock::now();
    if (console::OpenTextFile(toolkit::chapterFile, chapter.name) != 0) std::abort();
    try {
      viewer::ViewChapter();
    } catch (const console::headless::ScriptExhausted&) {
      // the first key read: the page is up
    }
    double took = bench::SecondsSince(start);
    seconds += took;
    state.SetIterationTime(took);
    CloseChapter();
  }
  firstPageMillis[isLong] = seconds * 1000 / static_cast<double>(state.iterations());
  state.SetLabel(chapter.label);
}

double downMicros = 0;

// The turn of one Down key on the first window of a long chapter: the key read, the page
// redrawn, the window checked. The time of the same visit without the keys is taken off.
void BM_DownKey(benchmark::State& state) {
  constexpr int Downs = 300;
  std::string downs;
  for (int k = 0; k < Downs; ++k) downs += std::string_view("\0P", 2);
  double seconds = 0;
  for (auto _ : state) {
    double visit[2];
    for (int withKeys : {0, 1}) {
      OpenChapter(chapters[4]);
      console::headless::AddKeys((withKeys ? downs : std::string()) + "\x1b");
      auto start = std::chrono::steady_clock::now();
      viewer::ViewChapter();
      visit[withKeys] = bench::SecondsSince(start);
      CloseChapter();
    }
    double took = (visit[1] - visit[0]) / Downs;
    seconds += took;
    state.SetIterationTime(took);
  }
  downMicros = seconds * 1e6 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ColdEndBesideWc)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownKey)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (long long lines : {1000000LL, 10000000LL})
    for (int length : {20, 70, 200}) {
      char label[64], name[32];
      std::snprintf(label, sizeof label, "%s lines of %d characters", lines == 1000000 ? "1,000,000" : "10,000,000",
                    length);
      std::snprintf(name, sizeof name, "%lldx%d.txt", lines, length);
      chapters.push_back({label, name, lines, length * 3 / 4, length * 5 / 4});
    }
  chapters.push_back({"300,000,000 empty lines, CR alone", "line-ends.txt", 300000000, 0, 0});
  chapters.push_back({"100,000,000 lines of 20 characters", "100000000x20.txt", 100000000, 15, 25, true});
  auto prepare = [] {
    for (const Chapter& chapter : chapters) {
      long long bytes = chapter.maxLength == 0
                            ? bench::WriteLineEndChapter(chapter.name.c_str(), chapter.lines)
                            : bench::WriteWordChapter(chapter.name.c_str(), chapter.lines, chapter.minLength,
                                                      chapter.maxLength, 77, chapter.lines - PlantFromEnd, PlantedLine);
      if (bytes < 0) return false;
      std::printf("chapter: %s, %lld bytes\n", chapter.label.c_str(), bytes);
    }
    return bench::WriteWordChapter("short.txt", 1000, 60, 80, 77) > 0;
  };
  RegisterComparisons();
  auto summarise = [] {
    for (int isLong : {0, 1})
      if (firstPageMillis[isLong] > 0)
        std::printf("%-58s %.3f ms (aim: under 1 ms) %s\n",
                    isLong ? "open to first page, 10,000,000 lines" : "open to first page, 1,000 lines",
                    firstPageMillis[isLong], firstPageMillis[isLong] < 1.0 ? "met" : "MISSED");
    std::printf("%-58s %.1f us\n", "one Down key's turn", downMicros);
    if (!coldEndSeconds.empty()) {
      double end = bench::Comparison::MedianOf(coldEndSeconds), count = bench::Comparison::MedianOf(coldCountSeconds);
      std::printf("%-66s %.1f ms, wc -l %.1f ms: %.2fx (aim: at most 1x) %s\n",
                  ("End, " + chapters[4].label + ", page cache dropped").c_str(), end * 1000, count * 1000,
                  end / count, end <= count ? "met" : "MISSED");
    }
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of this process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  };
  std::vector<const bench::Comparison*> all;
  for (const bench::Comparison& c : comparisons) all.push_back(&c);
  return bench::RunInTemporaryFolder(argc, argv, prepare, all, summarise);
}
