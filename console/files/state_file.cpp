#include "console/files/state_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/files/write_all.h"

namespace console {

namespace {

// Creates every folder on the way to the file, readable by its owner alone as the
// folders of state files should be; folders that exist are left as they are.
int MakeFolders(const char* path) {
  char folder[StatePathCapacity];
  std::strcpy(folder, path);
  for (char* slash = std::strchr(folder + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
    *slash = '\0';
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return errno;
    *slash = '/';
  }
  return 0;
}

int lockDescriptor = -1;

// Syncs the folder the file is in, so that a rename in it outlasts a power cut.
int SyncFolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  char folder[StatePathCapacity];
  std::snprintf(folder, sizeof folder, "%.*s", slash == nullptr ? 1 : static_cast<int>(slash - path),
                slash == nullptr ? "." : path);
  const int descriptor = open(folder[0] == '\0' ? "/" : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int failed = fsync(descriptor) == 0 ? 0 : errno;
  close(descriptor);
  return failed;
}

// A name that mkostemp made of the file's name: the name, a dot and six letters or digits.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + 7 || !entry.starts_with(name) || entry[name.size()] != '.') return false;
  for (char c : entry.substr(name.size() + 1)) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// Temporaries are made and renamed under the lock, so the lock's holder finds only those
// of writes that were killed. Removing them is worth a try; a failure changes nothing else.
void RemoveTemporaries(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  char folder[StatePathCapacity];
  std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - path), path);
  const std::string_view name(slash + 1);
  const int descriptor = open(folder[0] == '\0' ? "/" : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  alignas(dirent64) static char entries[8192];
  for (;;) {
    const ssize_t got = getdents64(descriptor, entries, sizeof entries);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(entries + at);
      if (IsTemporaryOf(entry->d_name, name)) unlinkat(descriptor, entry->d_name, 0);
      at += entry->d_reclen;
    }
  }
  close(descriptor);
}

}  // namespace

int StateFilePath(std::string_view name, char* path, int capacity) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  int written;
  if (state != nullptr && state[0] == '/') {
    written = std::snprintf(path, static_cast<size_t>(capacity), "%s/folio/%.*s", state,
                            static_cast<int>(name.size()), name.data());
  } else if (home != nullptr && home[0] == '/') {
    written = std::snprintf(path, static_cast<size_t>(capacity), "%s/.local/state/folio/%.*s", home,
                            static_cast<int>(name.size()), name.data());
  } else {
    return ENOENT;
  }
  return written >= 0 && written < capacity ? 0 : ENAMETOOLONG;
}

int ReadStateFile(const char* path, char* bytes, int capacity, int& length) {
  length = 0;
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  struct stat info{};
  int failed = fstat(descriptor, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  while (failed == 0) {
    if (length == capacity) {
      char extra;
      ssize_t more = read(descriptor, &extra, 1);
      failed = more > 0 ? EFBIG : (more < 0 ? errno : 0);
      break;
    }
    ssize_t got = read(descriptor, bytes + length, static_cast<size_t>(capacity - length));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = errno;
    if (got <= 0) break;
    length += static_cast<int>(got);
  }
  close(descriptor);
  return failed;
}

int LockStateFile(const char* path) {
  if (lockDescriptor >= 0) return 0;
  if (std::strlen(path) + 8 > static_cast<size_t>(StatePathCapacity)) return ENAMETOOLONG;
  if (int failed = MakeFolders(path)) return failed;
  char lockPath[StatePathCapacity];
  std::snprintf(lockPath, sizeof lockPath, "%s.lock", path);
  const int descriptor = open(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (descriptor < 0) return errno;
  // Another reader holds the lock for the few milliseconds of its save; one that holds it
  // longer is stopped or stuck, and is not waited for beyond the limit.
  constexpr int TryMillis = 10;
  for (int waited = 0;; waited += TryMillis) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) break;
    const int failed = errno;
    if ((failed != EWOULDBLOCK && failed != EINTR) || waited >= StateLockWaitMillis) {
      close(descriptor);
      return failed == EINTR ? EWOULDBLOCK : failed;
    }
    const timespec pause{0, TryMillis * 1000000L};
    nanosleep(&pause, nullptr);
  }
  lockDescriptor = descriptor;
  return 0;
}

void UnlockStateFile() {
  if (lockDescriptor < 0) return;
  close(lockDescriptor);  // closing the one descriptor of the lock gives it back
  lockDescriptor = -1;
}

int WriteStateFile(const char* path, const char* bytes, int length) {
  if (std::strlen(path) + 8 > static_cast<size_t>(StatePathCapacity)) return ENAMETOOLONG;
  if (int failed = MakeFolders(path)) return failed;
  RemoveTemporaries(path);
  char temporary[StatePathCapacity];
  std::snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
  int descriptor = mkostemp(temporary, O_CLOEXEC);
  if (descriptor < 0) return errno;
  // The bytes reach the disk before the name does, and the rename before the write is
  // told done: a power cut leaves the old file or the new one, never an empty one.
  int failed = WriteAll(descriptor, {bytes, static_cast<size_t>(length)});
  if (failed == 0 && fsync(descriptor) != 0) failed = errno;
  if (close(descriptor) != 0 && failed == 0) failed = errno;
  if (failed == 0 && rename(temporary, path) != 0) failed = errno;
  if (failed != 0) unlink(temporary);
  return failed != 0 ? failed : SyncFolderOf(path);
}

}  // namespace console
