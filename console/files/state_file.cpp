#include "console/files/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

int WriteStateFile(const char* path, const char* bytes, int length) {
  if (std::strlen(path) + 8 > static_cast<size_t>(StatePathCapacity)) return ENAMETOOLONG;
  if (int failed = MakeFolders(path)) return failed;
  char temporary[StatePathCapacity];
  std::snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
  int descriptor = mkostemp(temporary, O_CLOEXEC);
  if (descriptor < 0) return errno;
  int failed = WriteAll(descriptor, {bytes, static_cast<size_t>(length)});
  if (close(descriptor) != 0 && failed == 0) failed = errno;
  if (failed == 0 && rename(temporary, path) != 0) failed = errno;
  if (failed != 0) unlink(temporary);
  return failed;
}

}  // namespace console
