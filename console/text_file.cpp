#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/file_names.h"

namespace console {

namespace {

constexpr Byte CarriageReturn = 13;
constexpr Byte LineFeed = 10;
constexpr Byte EndOfFileMark = 26;

// Reads the next block; a byte 26 in it ends the data there. Returns false at the end.
// A short read is taken as it comes: a file that shrinks simply ends sooner.
bool Refill(TextFile& file) {
  if (file.atEnd) return false;
  file.bufferStart += file.bufferFill;
  file.bufferPos = 0;
  file.bufferFill = 0;
  ssize_t got;
  do {
    got = read(file.descriptor, file.buffer, TextFileBufferSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) FailAndExit("cannot read", file.name.view(), errno);
  const void* mark = std::memchr(file.buffer, EndOfFileMark, static_cast<size_t>(got));
  file.bufferFill = mark ? static_cast<int>(static_cast<const Byte*>(mark) - file.buffer) : static_cast<int>(got);
  if (mark || got == 0) file.atEnd = true;  // nothing after the mark is ever read
  return file.bufferFill > 0;
}

// Refills the buffer until a byte is there to read, skipping a LF left over from a CR
// at the previous block's end. Returns false at the end of the data.
[[gnu::noinline]] bool RefillForData(TextFile& file) {
  while (Refill(file)) {
    if (!file.pendingLineFeedSkip) return true;
    file.pendingLineFeedSkip = false;
    if (file.buffer[0] == LineFeed) file.bufferPos = 1;
    if (file.bufferPos < file.bufferFill) return true;
  }
  return false;
}

// Makes at least one byte available. A LF still to skip is only ever pending once the
// buffer has been used up, so a byte left in the buffer is always ready to read.
inline bool HaveData(TextFile& file) {
  return file.bufferPos < file.bufferFill || RefillForData(file);
}

// Moves past the CR at offset end of the buffer and a LF right after it.
void PassLineEnd(TextFile& file, int end) {
  file.bufferPos = end + 1;
  if (file.bufferPos < file.bufferFill) {
    if (file.buffer[file.bufferPos] == LineFeed) ++file.bufferPos;
  } else {
    file.pendingLineFeedSkip = true;
  }
}

}  // namespace

// Only a regular file is opened: the name is looked at before opening, so that a folder,
// a pipe or a device is never opened at all, and again after, in case it was swapped.
int OpenTextFile(TextFile& file, std::string_view name) {
  CloseTextFile(file);
  if (name.size() > static_cast<size_t>(TextFileNameCapacity)) return ENAMETOOLONG;
  SetText(file.name, name);  // name may be a view of file.name itself

  char path[BookPathCapacity];
  int refused = ResolveBookPath(file.name.view(), path);
  if (refused) return refused;
  struct stat info{};
  if (stat(path, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return EINVAL;
  }
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  file.descriptor = descriptor;
  file.atEnd = false;
  return 0;
}

int ReadTextLine(TextFile& file, Byte* text, int capacity) {
  int length = 0;
  while (HaveData(file)) {
    const Byte* start = file.buffer + file.bufferPos;
    int available = file.bufferFill - file.bufferPos;
    const void* found = std::memchr(start, CarriageReturn, static_cast<size_t>(available));
    int segment = found ? static_cast<int>(static_cast<const Byte*>(found) - start) : available;
    int room = capacity - length;
    int taken = segment < room ? segment : room;
    if (taken > 0) {
      std::memcpy(text + length, start, static_cast<size_t>(taken));
      length += taken;
    }
    if (found) {
      PassLineEnd(file, file.bufferPos + segment);
      return length;
    }
    file.bufferPos = file.bufferFill;
  }
  return length;
}

// The line ends of a block are counted in local variables, the file updated once a block.
void SkipTextLines(TextFile& file, long long count) {
  while (count > 0 && HaveData(file)) {
    const Byte* at = file.buffer + file.bufferPos;
    const Byte* end = file.buffer + file.bufferFill;
    while (count > 0) {
      const void* found = std::memchr(at, CarriageReturn, static_cast<size_t>(end - at));
      if (!found) {
        at = end;  // the line goes on in the next block
        break;
      }
      at = static_cast<const Byte*>(found) + 1;
      --count;
      if (at == end) {
        file.pendingLineFeedSkip = true;
        break;
      }
      if (*at == LineFeed) ++at;
    }
    file.bufferPos = static_cast<int>(at - file.buffer);
  }
}

bool AtEndOfFile(TextFile& file) { return !HaveData(file); }

void CloseTextFile(TextFile& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  file.descriptor = -1;
  file.atEnd = true;
  file.bufferStart = 0;
  file.bufferFill = 0;
  file.bufferPos = 0;
  file.pendingLineFeedSkip = false;
}

}  // namespace console
