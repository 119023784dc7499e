#include "console/files/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace console {

int EnterFolder(const char* path) { return chdir(path) == 0 ? 0 : errno; }

// The kernel keeps the current folder as a real path, so getcwd gives it resolved.
int CurrentFolderPath(char* path, int capacity) {
  return getcwd(path, static_cast<size_t>(capacity)) != nullptr ? 0 : errno;
}

bool NamesRegularFile(const char* path) {
  struct stat info{};
  return path != nullptr && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace console
