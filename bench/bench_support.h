#pragma once
// What the benchmarks share: chapters of English-like lines written to a temporary
// folder, the two plain passes every measurement is set beside (the read floor: the file
// read once in blocks of the reader's size, touching nothing; and a memchr count of its
// line ends), and the report of each ratio against its aim.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Writes count lines of words, each minLength..maxLength characters and ended by CR LF.
// No word starts with "q", so phrases beginning with it never occur, except in the line
// plantLine (1-based, 0 for none), which is plantText. Returns the bytes written, or -1.
long long WriteWordChapter(const char* name, long long count, int minLength, int maxLength, unsigned seed,
                           long long plantLine = 0, const char* plantText = "");

// A chapter of count bytes 13 and nothing else: count empty lines ended by CR alone.
long long WriteLineEndChapter(const char* name, long long count);

// The plain pass: the file read in blocks of the reader's size, line ends counted with memchr.
long long CountLineEndsWithMemchr(const char* name);
// The read floor: the file read once in blocks of the reader's size, nothing looked at.
// Returns the bytes read.
long long ReadThrough(const char* name);
// Both plain passes over the file, timed; false when memchr did not count lines line ends.
struct PlainPasses {
  double floorSeconds = 0;
  double memchrSeconds = 0;
};
bool TimePlainPasses(const char* name, long long lines, PlainPasses& passes);
// Drops the file's pages from the page cache (posix_fadvise DONTNEED on the synced file),
// so that the next read comes from the disk.
void DropFromPageCache(const char* name);

double SecondsSince(std::chrono::steady_clock::time_point start);

// One measurement set beside the plain passes, with its aim as a ratio to the read floor:
// the medians of its runs' times and ratios, each run beside plain passes of its own.
struct Comparison {
  Comparison(std::string measured, double aimed, bool aimedInMillis = false)
      : name(std::move(measured)), aim(aimed), inMillis(aimedInMillis) {}
  std::string name;
  double aim;                       // against the read floor; 0 for a figure without an aim
  bool inMillis;                    // the aim is a time in milliseconds instead
  std::vector<double> ratios;       // to the read floor
  std::vector<double> memchrRatios;
  std::vector<double> seconds;
  std::vector<double> floorSeconds;
  double Median() const { return MedianOf(ratios); }
  static double MedianOf(const std::vector<double>& values);
};

// Notes one run's ratios and shows the medians and the plain passes' times as counters.
void Report(benchmark::State& state, Comparison& comparison, double seconds, const PlainPasses& passes);

// Makes a temporary folder the current directory, runs prepare (which writes the
// chapters), then the benchmarks, prints each comparison's median ratio against its aim
// and removes the folder; summarise, when given, prints further figures before that.
// Returns main's status.
int RunInTemporaryFolder(int argc, char** argv, const std::function<bool()>& prepare,
                         const std::vector<const Comparison*>& comparisons,
                         const std::function<void()>& summarise = {});

}  // namespace bench
