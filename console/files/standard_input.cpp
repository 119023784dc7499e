#include "console/files/standard_input.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "console/files/write_all.h"
#include "console/system/preparation_breaks.h"

namespace console {

namespace {

// Blocks of a fixed size are hashed, so that the hash does not depend on how the pipe
// delivered the bytes.
constexpr size_t BlockBytes = 1 << 16;
char block[BlockBytes];
bool inputRead = false;
// The copy's own descriptor, locked while the copy is in use, so that the cache's bound
// leaves it alone.
int copyLock = -1;

// Fills the block as far as standard input goes; returns the bytes in it, or -1.
ssize_t FillBlock() {
  size_t filled = 0;
  while (filled < BlockBytes) {
    const ssize_t got = read(STDIN_FILENO, block + filled, BlockBytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(filled);
}

// Copies standard input into the open file; gives 0 or an error number (EFBIG, with
// source.size past limit, when there is more than limit bytes).
int CopyInto(int file, CacheSource& source, long long limit) {
  unsigned long long hash = 0;
  while (true) {
    const ssize_t got = FillBlock();
    if (got < 0) return errno;
    if (got == 0) break;
    const std::string_view bytes(block, static_cast<size_t>(got));
    hash = hash * 1099511628211ULL ^ std::hash<std::string_view>{}(bytes);
    source.size += got;
    if (source.size > limit) return EFBIG;
    if (int failed = WriteAll(file, bytes)) return failed;
  }
  source.stamp = static_cast<long long>(hash >> 1);
  return 0;
}

}  // namespace

bool StandardInputIsText() {
  struct stat info{};
  if (fstat(STDIN_FILENO, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int CopyStandardInput(const std::string& folder, std::string& path, CacheSource& source, long long limit) {
  std::string name = folder + "/.input-XXXXXX";
  source = {"-", 0, 0, ""};
  inputRead = true;
  // Made, locked and named for a break to remove in one step.
  HoldPreparationBreaks();
  if (mkdtemp(name.data()) == nullptr) {
    const int failed = errno;
    ReleasePreparationBreaks();
    return failed;
  }
  path = name + "/stdin";
  copyLock = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  const int failed = copyLock < 0 ? errno : 0;
  if (failed == 0) {
    flock(copyLock, LOCK_EX);
    RemoveOnPreparationBreak(path.c_str(), name.c_str());
  } else {
    rmdir(name.c_str());
  }
  ReleasePreparationBreaks();
  if (failed != 0) return failed;
  const int copyFailed = CopyInto(copyLock, source, limit);
  if (copyFailed != 0) RemoveStandardInputCopy(path);
  return copyFailed;
}

void RemoveStandardInputCopy(const std::string& path) {
  HoldPreparationBreaks();
  RemoveOnPreparationBreak(nullptr, nullptr);
  unlink(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
  if (copyLock >= 0) close(copyLock);
  copyLock = -1;
  ReleasePreparationBreaks();
}

bool StandardInputRead() { return inputRead; }

}  // namespace console
