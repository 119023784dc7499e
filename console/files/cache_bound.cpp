#include "console/files/cache_bound.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace console {

namespace {

namespace fs = std::filesystem;

constexpr long long LeftInputNanos = 24LL * 3600 * 1000000000;

struct Entry {
  fs::path folder;
  long long usedNanos = 0;  // when it was last opened; 0 for an unfinished one, removed first
  long long bytes = 0;
};

long long ModifiedNanos(const fs::path& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return 0;
  return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

long long BytesIn(const fs::path& folder) {
  long long bytes = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator file(folder, error), end; !error && file != end; file.increment(error)) {
    std::error_code sizeError;
    if (file->is_regular_file(sizeError)) bytes += static_cast<long long>(file->file_size(sizeError));
  }
  return bytes;
}

// The entries of the cache, the one used least recently first: an unfinished one (no
// source file: its making failed or goes on, when its lock is held) before all. Names that start with a
// dot are the cache's own work in progress, not entries.
std::vector<Entry> Entries(const fs::path& root) {
  std::vector<Entry> entries;
  std::error_code error;
  for (fs::directory_iterator item(root, error), end; !error && item != end; item.increment(error)) {
    std::error_code typeError;
    if (item->path().filename().string().starts_with('.') || !item->is_directory(typeError)) continue;
    entries.push_back({item->path(), ModifiedNanos(item->path() / "source"), BytesIn(item->path())});
  }
  std::ranges::sort(entries, [](const Entry& a, const Entry& b) { return a.usedNanos < b.usedNanos; });
  return entries;
}

// Removes the entry unless its lock is held; an entry that has no lock file yet is
// removed too (its maker opens it again). Returns whether it was removed.
bool RemoveUnlessInUse(const Entry& entry) {
  const int lock = open((entry.folder / "lock").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
    close(lock);
    return false;
  }
  std::error_code error;
  fs::remove_all(entry.folder, error);
  if (lock >= 0) close(lock);
  return !error;
}

// Copies of standard input that a run ended before removing (a break while it read):
// the folder of one whose file nothing wrote to for a day.
void RemoveLeftInputs(const fs::path& root, long long nowNanos) {
  std::error_code error;
  std::vector<fs::path> left;
  for (fs::directory_iterator item(root, error), end; !error && item != end; item.increment(error))
    if (item->path().filename().string().starts_with(".input-") &&
        nowNanos - ModifiedNanos(item->path() / "stdin") > LeftInputNanos)
      left.push_back(item->path());
  for (const fs::path& folder : left) fs::remove_all(folder, error);
}

}  // namespace

int BoundCache(const std::string& root, CacheBound bound) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  RemoveLeftInputs(root, static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
  const std::vector<Entry> entries = Entries(root);
  long long count = static_cast<long long>(entries.size());
  long long bytes = 0;
  for (const Entry& entry : entries) bytes += entry.bytes;
  int removed = 0;
  for (const Entry& entry : entries) {
    if (count <= bound.books && bytes <= bound.bytes) break;
    if (!RemoveUnlessInUse(entry)) continue;
    ++removed;
    --count;
    bytes -= entry.bytes;
  }
  return removed;
}

}  // namespace console
