#include "console/files/end_of_file_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/files/file_names.h"
#include "console/screen/short_text.h"

namespace console {

namespace {

constexpr Byte CarriageReturn = 13;
constexpr Byte EndOfFileMark = 26;

Byte block[64 * 1024];

// Reads the next block; 0 at the end of the file or on a failed read.
int ReadBlock(int descriptor) {
  ssize_t got;
  do {
    got = read(descriptor, block, sizeof block);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<int>(got) : 0;
}

// Reads on to the first byte 26, counting the carriage returns before it, and then on to
// the first byte after it that is not 26.
long long FindEarlyMark(int descriptor) {
  long long line = 1;
  bool markMet = false;
  for (int length = ReadBlock(descriptor); length > 0; length = ReadBlock(descriptor)) {
    for (int i = 0; i < length; ++i) {
      if (markMet) {
        if (block[i] != EndOfFileMark) return line;
      } else if (block[i] == EndOfFileMark) {
        markMet = true;
      } else if (block[i] == CarriageReturn) {
        ++line;
      }
    }
  }
  return 0;
}

}  // namespace

long long EarlyEndMarkLine(std::string_view name) {
  char path[BookPathCapacity];
  if (ResolveBookPath(name, path) != 0) return 0;
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  struct stat info{};
  const long long line = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) ? FindEarlyMark(descriptor) : 0;
  close(descriptor);
  return line;
}

}  // namespace console
