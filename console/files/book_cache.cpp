#include "console/files/book_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/files/state_file.h"
#include "console/system/shown_names.h"

namespace console {

namespace {

constexpr size_t NameLetters = 24;
constexpr long long NanosPerSecond = 1000000000;
constexpr int ReportCapacity = 1 << 16;
// How often opening an entry tries again when the entry is removed under it.
constexpr int OpenAttempts = 8;

std::string InEntry(const CacheEntry& entry, const char* name) { return entry.folder + "/" + name; }

std::string SourceText(const CacheSource& source) {
  return source.name + "\n" + std::to_string(source.size) + "\n" + std::to_string(source.stamp) + "\n" + source.maker +
         "\n";
}

// FNV-1a, 64 bits: enough that two sources never meet in practice; the source file of
// the entry settles it when they do.
unsigned long long Hash(std::string_view bytes) {
  unsigned long long hash = 14695981039346656037ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string ReadSmallFile(const std::string& path) {
  static char bytes[ReportCapacity];
  int length = 0;
  if (ReadStateFile(path.c_str(), bytes, sizeof bytes, length) != 0) return {};
  return {bytes, static_cast<size_t>(length)};
}

std::string refusedFolder;  // the folder the last refusal was about

// A folder of the cache is the user's own, as ssh and git want theirs: made by the user,
// written by nobody else, not reached through a link. Checked on the folder opened
// without following a link, so that what is checked is what is used.
int CheckOwnFolder(const std::string& path) {
  refusedFolder = path;
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    const int failed = errno;
    struct stat named{};
    return lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode) ? CacheFolderLinked : failed;
  }
  struct stat info{};
  int failed = fstat(folder, &info) != 0 ? errno : 0;
  close(folder);
  if (failed == 0 && info.st_uid != geteuid()) failed = CacheFolderOfOther;
  if (failed == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) failed = CacheFolderShared;
  return failed;
}

// Makes the folder when it is missing; an existing one must be the user's own.
int MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return CheckOwnFolder(path);
}

// Takes the lock, waiting for other holders, and checks that the lock file is still the
// entry's: a remover may have taken the entry away while this waited.
int Lock(CacheEntry& entry, int operation) {
  while (flock(entry.lock, operation) != 0)
    if (errno != EINTR) return errno;
  struct stat held{};
  struct stat named{};
  if (fstat(entry.lock, &held) != 0) return errno;
  if (stat(InEntry(entry, "lock").c_str(), &named) != 0) return errno == ENOENT ? ESTALE : errno;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 0 : ESTALE;
}

}  // namespace

std::string CacheFailureText(int failed) {
  switch (failed) {
    case CacheFolderOfOther:
      return ShownName(refusedFolder) + " belongs to another user";
    case CacheFolderShared:
      return ShownName(refusedFolder) + " may be written by other users";
    case CacheFolderLinked:
      return ShownName(refusedFolder) + " is a symbolic link";
    default:
      return std::strerror(failed);
  }
}

int CacheFolderPath(std::string& path) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cache != nullptr && cache[0] == '/') {
    path = std::string(cache) + "/folio";
  } else if (home != nullptr && home[0] == '/') {
    path = std::string(home) + "/.cache/folio";
  } else {
    return ENOENT;
  }
  return 0;
}

int LearnSourceFile(const char* path, CacheSource& source) {
  char real[PATH_MAX];
  struct stat info{};
  if (stat(path, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (realpath(path, real) == nullptr) return errno;
  source.name = real;
  source.size = static_cast<long long>(info.st_size);
  source.stamp = static_cast<long long>(info.st_mtim.tv_sec) * NanosPerSecond + info.st_mtim.tv_nsec;
  return 0;
}

std::string CacheEntryName(const CacheSource& source) {
  std::string_view fileName = source.name;
  if (fileName == "-") fileName = "stdin";
  if (const size_t slash = fileName.rfind('/'); slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::string name;
  for (char c : fileName) {
    if (name.size() == NameLetters) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || (c == '.' && !name.empty());
    if (plain) name += c;
  }
  if (name.empty()) name = "book";
  char hash[20];
  std::snprintf(hash, sizeof hash, "-%016llx", Hash(SourceText(source)));
  return name + hash;
}

// The folder the cache folder is in: another user who may rename what is in it could
// put a link in place of the cache between its check and its use. So it is the user's or
// the system's, and one others may write in keeps each one's names (the sticky bit, /tmp).
int CheckFolderAbove(const std::string& path) {
  refusedFolder = path;
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return errno;
  if (info.st_uid != geteuid() && info.st_uid != 0) return CacheFolderOfOther;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) return CacheFolderShared;
  return 0;
}

int MakeCacheFolder(const std::string& root) {
  const std::filesystem::path parent = std::filesystem::path(root).parent_path();
  int failed = MakeFolder(root);
  if (failed == ENOENT) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return std::filesystem::exists(parent) ? ENOTDIR : error.value();
    failed = MakeFolder(root);
  }
  return failed != 0 ? failed : CheckFolderAbove(parent.string());
}

int OpenCacheEntry(const std::string& root, const CacheSource& source, CacheEntry& entry) {
  CloseCacheEntry(entry);
  if (int failed = MakeCacheFolder(root)) return failed;
  entry.folder = root + "/" + CacheEntryName(source);
  int failed = 0;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    if ((failed = MakeFolder(entry.folder)) != 0) return failed;
    const std::string book = EntryBookFolder(entry);
    struct stat named{};
    if (lstat(book.c_str(), &named) == 0 && (failed = CheckOwnFolder(book)) != 0 && failed != ENOTDIR) return failed;
    entry.lock = open(InEntry(entry, "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (entry.lock < 0) {
      failed = errno;
      if (failed == ENOENT) continue;  // removed between making the folder and opening its lock
      return failed;
    }
    failed = LockEntryForReading(entry);
    if (failed == 0) return 0;
    close(entry.lock);
    entry.lock = -1;
    if (failed != ESTALE) return failed;
  }
  return failed;
}

std::string EntryBookFolder(const CacheEntry& entry) { return InEntry(entry, "book"); }

bool EntryHoldsBook(const CacheEntry& entry, const CacheSource& source) {
  return ReadSmallFile(InEntry(entry, "source")) == SourceText(source);
}

int LockEntryForMaking(CacheEntry& entry) { return Lock(entry, LOCK_EX); }
int LockEntryForReading(CacheEntry& entry) { return Lock(entry, LOCK_SH); }

int FinishEntry(const CacheEntry& entry, const CacheSource& source, std::string_view report) {
  report = report.substr(0, ReportCapacity);
  const std::string reportPath = InEntry(entry, "report");
  if (int failed = WriteStateFile(reportPath.c_str(), report.data(), static_cast<int>(report.size()))) return failed;
  const std::string text = SourceText(source);
  const std::string sourcePath = InEntry(entry, "source");
  return WriteStateFile(sourcePath.c_str(), text.data(), static_cast<int>(text.size()));
}

std::string EntryReport(const CacheEntry& entry) { return ReadSmallFile(InEntry(entry, "report")); }

void MarkEntryUsed(const CacheEntry& entry) { utimensat(AT_FDCWD, InEntry(entry, "source").c_str(), nullptr, 0); }

void RemoveCacheEntry(CacheEntry& entry) {
  std::error_code error;
  std::filesystem::remove_all(entry.folder, error);
  CloseCacheEntry(entry);
}

void CloseCacheEntry(CacheEntry& entry) {
  if (entry.lock >= 0) close(entry.lock);
  entry.lock = -1;
}

}  // namespace console
