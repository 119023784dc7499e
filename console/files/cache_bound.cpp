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
  long long usedNanos = 0;  // when it was last opened; 0 for an unfinished one, -1 for a copy
  long long bytes = 0;
  const char* lock = "lock";  // the file locked while it is in use
  bool isBook = true;         // a book's entry, not a copy of standard input
};

constexpr char CopyPrefix[] = ".input-";
constexpr char CopyFile[] = "stdin";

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

// The entries of the cache, the one used least recently first: the copies of standard
// input before all (their bytes count, and one whose run has gone is removed first),
// then an unfinished one (no source file: its making failed or goes on, when its lock is
// held). Other names that start with a dot are not entries.
std::vector<Entry> Entries(const fs::path& root) {
  std::vector<Entry> entries;
  std::error_code error;
  for (fs::directory_iterator item(root, error), end; !error && item != end; item.increment(error)) {
    std::error_code typeError;
    const std::string name = item->path().filename().string();
    if (!item->is_directory(typeError)) continue;
    if (name.starts_with(CopyPrefix))
      entries.push_back({item->path(), -1, BytesIn(item->path()), CopyFile, false});
    else if (!name.starts_with('.'))
      entries.push_back({item->path(), ModifiedNanos(item->path() / "source"), BytesIn(item->path())});
  }
  std::ranges::sort(entries, [](const Entry& a, const Entry& b) { return a.usedNanos < b.usedNanos; });
  return entries;
}

// Removes the entry unless its lock is held; an entry that has no lock file yet is
// removed too (its maker opens it again). Returns whether it was removed.
bool RemoveUnlessInUse(const Entry& entry) {
  const int lock = open((entry.folder / entry.lock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
    close(lock);
    return false;
  }
  std::error_code error;
  fs::remove_all(entry.folder, error);
  if (lock >= 0) close(lock);
  return !error;
}

// Copies of standard input that a run ended before removing (killed while it read):
// the folder of one whose file nothing wrote to for a day, unless its run holds it.
void RemoveLeftInputs(const fs::path& root, long long nowNanos) {
  std::error_code error;
  std::vector<Entry> left;
  for (fs::directory_iterator item(root, error), end; !error && item != end; item.increment(error)) {
    const fs::path copy = item->path() / CopyFile;
    const long long written = fs::exists(copy, error) ? ModifiedNanos(copy) : ModifiedNanos(item->path());
    if (item->path().filename().string().starts_with(CopyPrefix) && nowNanos - written > LeftInputNanos)
      left.push_back({item->path(), 0, 0, CopyFile, false});
  }
  for (const Entry& copy : left) RemoveUnlessInUse(copy);
}

}  // namespace

int BoundCache(const std::string& root, CacheBound bound) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  RemoveLeftInputs(root, static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
  const std::vector<Entry> entries = Entries(root);
  long long count = std::ranges::count_if(entries, [](const Entry& entry) { return entry.isBook; });
  long long bytes = 0;
  for (const Entry& entry : entries) bytes += entry.bytes;
  int removed = 0;
  for (const Entry& entry : entries) {
    if (count <= bound.books && bytes <= bound.bytes) break;
    if ((!entry.isBook && bytes <= bound.bytes) || !RemoveUnlessInUse(entry)) continue;
    bytes -= entry.bytes;
    if (!entry.isBook) continue;
    ++removed;
    --count;
  }
  return removed;
}

}  // namespace console
