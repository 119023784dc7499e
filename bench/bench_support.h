#pragma once
// What the benchmarks share: chapters of English-like lines written to a temporary
// folder, the plain memchr pass every measurement is set beside, and the report of each
// ratio against its aim.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Writes count lines of words, each minLength..maxLength characters and ended by CR LF.
// No word starts with "q", so phrases beginning with it never occur, except in the line
// plantLine (1-based, 0 for none), which is plantText. Returns the bytes written, or -1.
long long WriteWordChapter(const char* name, long long count, int minLength, int maxLength, unsigned seed,
                           long long plantLine = 0, const char* plantText = "");

// The plain pass: the file read in blocks of the reader's size, line ends counted with memchr.
long long CountLineEndsWithMemchr(const char* name);

double SecondsSince(std::chrono::steady_clock::time_point start);

// One measurement set beside the memchr pass, with its aim as a ratio: the median of the
// ratios of its runs, each run beside a memchr pass of its own.
struct Comparison {
  std::string name;
  double aim;
  std::vector<double> ratios;
  double Median() const;
};

// Notes one run's ratio and shows the median and the memchr time as counters.
void Report(benchmark::State& state, Comparison& comparison, double seconds, double memchrSeconds);

// Makes a temporary folder the current directory, runs prepare (which writes the
// chapters), then the benchmarks, prints each comparison's median ratio against its aim
// and removes the folder; summarise, when given, prints further figures before that.
// Returns main's status.
int RunInTemporaryFolder(int argc, char** argv, const std::function<bool()>& prepare,
                         const std::vector<const Comparison*>& comparisons,
                         const std::function<void()>& summarise = {});

}  // namespace bench
