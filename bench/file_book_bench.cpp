// folio FILE of a file already made into a book, set beside folio BOOK-FOLDER of the
// same book: the time from the start to the title screen, on the headless console. The
// file's way finds its entry in the cache, checks that the file is unchanged and locks
// the entry first; the aim is that this costs no time a reader could notice: at most
// 1 ms more than the folder's way (whose real start, the terminal's, takes several ms).
// Also the time to make the book of a 5.6 MB text the first time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"

#include "console/files/folders.h"
#include "console/system/companion_program.h"
#include "console/headless/headless_backend.h"
#include "shell/file_book.h"
#include "shell/program.h"
#include "toolkit/program_state.h"

namespace {

constexpr double AimExtraMicros = 1000;
std::string here;
std::string root;
std::string bookFolder;
double firstMakingMillis = 0;
std::vector<double> folderMicros;
std::vector<double> fileMicros;

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

// The reader from its start values to the title screen, waiting for a key.
void RunToTitleScreen() {
  console::headless::Start();
  try {
    shell::RunReader();
  } catch (const console::headless::ScriptExhausted&) {
    toolkit::EnsureChapterFileClosed();
  }
}

double FolderSeconds() {
  const auto start = std::chrono::steady_clock::now();
  if (console::EnterFolder(bookFolder.c_str()) != 0) std::abort();
  RunToTitleScreen();
  return bench::SecondsSince(start);
}

double FileSeconds() {
  const auto start = std::chrono::steady_clock::now();
  shell::FileBook book;
  std::string problem;
  if (chdir(here.c_str()) != 0 || shell::FindOrMakeFileBook("novel.txt", root, book, problem) != 0 || book.made)
    std::abort();
  if (console::EnterFolder(book.folder.c_str()) != 0) std::abort();
  RunToTitleScreen();
  return bench::SecondsSince(start);
}

void TitleScreenOfFile(benchmark::State& state) {
  for (auto _ : state) {
    const double folder = FolderSeconds();
    const double file = FileSeconds();
    state.SetIterationTime(file);
    folderMicros.push_back(folder * 1e6);
    fileMicros.push_back(file * 1e6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  console::companionFolder = FOLIO_BIND_FOLDER;
  benchmark::RegisterBenchmark("TitleScreenOfFile", TitleScreenOfFile)->UseManualTime()->Unit(benchmark::kMicrosecond);
  auto prepare = [] {
    here = std::filesystem::current_path().string();
    root = here + "/cache/folio";
    if (bench::WriteWordChapter("novel.txt", 80000, 60, 80, 77) < 0) return false;
    shell::FileBook book;
    std::string problem;
    const auto start = std::chrono::steady_clock::now();
    if (shell::FindOrMakeFileBook("novel.txt", root, book, problem) != 0) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return false;
    }
    firstMakingMillis = bench::SecondsSince(start) * 1000;
    bookFolder = book.folder;
    return true;
  };
  auto summarise = [] {
    const double folder = Median(folderMicros);
    const double file = Median(fileMicros);
    std::printf("%-58s %.1f us\n", "folio BOOK-FOLDER to the title screen (headless)", folder);
    std::printf("%-58s %.1f us, %.1f us more (aim: at most %.0f us more) %s\n",
                "folio FILE, found in the cache, to the title screen", file, file - folder, AimExtraMicros,
                file - folder <= AimExtraMicros ? "met" : "MISSED");
    std::printf("%-58s %.1f ms\n", "making the book of a 5.6 MB text the first time", firstMakingMillis);
  };
  return bench::RunInTemporaryFolder(argc, argv, prepare, {}, summarise);
}
