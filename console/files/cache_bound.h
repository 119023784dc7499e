#pragma once
// The bound of the cache of books (book_cache.h): at most so many entries and so many
// bytes, the entries used least recently removed first, and never one whose lock is
// held, so never a book being read or being made; and the copies of standard input
// that a run ended before removing. A copy being made or made into a book counts in the
// bytes, and is never removed. Runs before the reader starts.
#include <string>

namespace console {

struct CacheBound {
  int books = 50;
  long long bytes = 1LL << 30;
};

// Removes entries of the cache folder root, the least recently used first, until it
// holds at most bound.books entries and bound.bytes bytes, or only entries in use remain;
// first the copies of standard input nothing wrote to for a day, and when the bytes are
// too many, every copy not in use. Returns the number of entries removed, copies apart.
int BoundCache(const std::string& root, CacheBound bound);

}  // namespace console
