#pragma once
// What the benchmarks share: a chapter of English-like lines written to a temporary
// folder, the plain memchr pass every measurement is set beside, and the report of each
// ratio against its aim.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>

namespace bench {

// Writes count lines of words, each minLength..maxLength characters and ended by CR LF.
// No word starts with "q", so phrases beginning with it never occur. Returns the bytes
// written, or -1.
long long WriteWordChapter(const char* name, long long count, int minLength, int maxLength, unsigned seed);

// The plain pass: the file read in blocks of the reader's size, line ends counted with memchr.
long long CountLineEndsWithMemchr(const char* name);

double SecondsSince(std::chrono::steady_clock::time_point start);

// One measurement set beside the memchr pass, with its aim as a ratio.
struct Comparison {
  const char* name;
  double aim;
  double seconds = 0;
  double memchrSeconds = 0;
};

// Keeps the totals and shows the memchr time and the ratio as counters.
void Report(benchmark::State& state, Comparison& comparison, double seconds, double memchrSeconds);

// Makes a temporary folder the current directory, runs prepare (which writes the
// chapters), then the benchmarks, prints each comparison's ratio against its aim and
// removes the folder; summarise, when given, prints further figures before that.
// Returns main's status.
int RunInTemporaryFolder(int argc, char** argv, const std::function<bool()>& prepare,
                         std::initializer_list<const Comparison*> comparisons,
                         const std::function<void()>& summarise = {});

}  // namespace bench
