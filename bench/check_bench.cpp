// folio --check on a book of one chapter of a gigabyte, beside the read floor: one pass
// over the same file in reads of 64 KiB that look at none of the bytes, the least any
// reader that uses read() can take. wc -l runs beside them as a known tool. Each round
// runs the three back to back, the file already in the page cache; the medians of the
// rounds are shown, with the check's ratio to the floor against its aim.
// Usage: check_bench [MEGABYTES] [ROUNDS]; FOLIO_BINARY names the reader to run, the one
// built beside it when unset.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

constexpr double Aim = 1.5;  // the check at most this many times the floor
const char* const ChapterName = "chapter.txt";

// On a page of its own, as the reader's buffer is, so that the floor reads no slower.
alignas(4096) char block[64 * 1024];

// The floor: every block read, none of its bytes looked at.
long long ReadFloor(const char* name) {
  const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) std::abort();
  long long bytes = 0;
  for (ssize_t got; (got = read(descriptor, block, sizeof block)) > 0;) bytes += got;
  close(descriptor);
  return bytes;
}

// Runs a program with its output thrown away; returns its exit status.
int Run(const std::vector<const char*>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv;
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <class Step>
double Timed(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return bench::SecondsSince(start);
}

void WriteBookConfig() {
  std::ofstream config("book.cfg", std::ios::binary);
  config << "CHECK BENCH\r\n\r\n\r\n\r\n\r\nno sound\r\n\r\nThe long chapter\r\n";
  for (int line = 9; line <= 27; ++line) config << "\r\n";
  config << ChapterName << "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const char* binary = std::getenv("FOLIO_BINARY");
  const std::string folio = std::filesystem::absolute(binary != nullptr ? binary : FOLIO_BINARY).string();
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

  char folder[] = "/tmp/folio-check-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  WriteBookConfig();
  // Lines of 60 to 79 characters, as folio-bind writes them: a sound chapter.
  const long long lines = megabytes * 1000000 / 71;
  const long long bytes = bench::WriteWordChapter(ChapterName, lines, 60, 79, 2024);
  int status = bytes > 0 ? 0 : 1;
  if (status == 0) {
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf("folio --check on one chapter of %lld lines, %lld bytes; load average %s\n", lines, bytes,
                load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1)).c_str());
    std::vector<double> floor, check, wc;
    ReadFloor(ChapterName);  // into the page cache
    for (int round = 0; round < rounds && status == 0; ++round) {
      floor.push_back(Timed([] { ReadFloor(ChapterName); }));
      check.push_back(Timed([&] {
        if (Run({folio.c_str(), "--check"}) != 0) status = 1;
      }));
      wc.push_back(Timed([] { Run({"wc", "-l", ChapterName}); }));
    }
    if (status != 0) {
      std::printf("folio --check found a problem in the sound chapter, or did not run\n");
    } else {
      const double ratio = Median(check) / Median(floor);
      std::printf("read floor (64 KiB reads)   %8.1f ms\n", Median(floor) * 1000);
      std::printf("wc -l                       %8.1f ms  %5.2fx the floor\n", Median(wc) * 1000,
                  Median(wc) / Median(floor));
      std::printf("folio --check               %8.1f ms  %5.2fx the floor (aim: at most %.2fx) %s\n",
                  Median(check) * 1000, ratio, Aim, ratio <= Aim ? "met" : "MISSED");
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return status;
}
