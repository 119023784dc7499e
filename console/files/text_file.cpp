#include "console/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/backend.h"
#include "console/files/block_scan.h"
#include "console/files/folding_scans.h"
#include "console/console.h"
#include "console/files/file_names.h"
#include "console/screen/presenting.h"

namespace console {

namespace {

constexpr Byte CarriageReturn = 13;
constexpr Byte LineFeed = 10;
constexpr Byte EndOfFileMark = 26;

// A byte 26 ends the data: the buffer is cut there, and nothing after it is ever read.
void EndAtMark(TextFile& file, int at) {
  file.bufferFill = at;
  file.markCheckedTo = at;
  file.atEnd = true;
}

// Looks for a byte 26 in the part of the buffer not yet searched for one.
void CheckForMark(TextFile& file) {
  const Byte* from = file.buffer + file.markCheckedTo;
  const void* mark = std::memchr(from, EndOfFileMark, static_cast<size_t>(file.bufferFill - file.markCheckedTo));
  if (mark) {
    EndAtMark(file, static_cast<int>(static_cast<const Byte*>(mark) - file.buffer));
    return;
  }
  file.markCheckedTo = file.bufferFill;
}

// Reads the next block, not yet searched for a byte 26. Returns false at the end. A
// short read is taken as it comes: a file that shrinks simply ends sooner. Reading a
// long stretch without a line end takes many blocks, so each looks at the break flag
// and lets the screen catch up.
bool Refill(TextFile& file) {
  if (file.atEnd) return false;
  CheckBreak();
  PresentIfStale();
  file.bufferStart += file.bufferFill;
  file.bufferPos = 0;
  file.bufferFill = 0;
  file.markCheckedTo = 0;
  ssize_t got;
  do {
    got = read(file.descriptor, file.buffer, TextFileBufferSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) FailAndExit("cannot read", file.name.view(), errno);
  file.bufferFill = static_cast<int>(got);
  if (got == 0) file.atEnd = true;
  return got > 0;
}

// Refills the buffer until a byte is there to pass, skipping a LF left over from a CR at
// the previous block's end. The bytes are searched for a byte 26 when checked is set;
// the passes that look for it themselves leave them unsearched. Returns false at the
// end of the data.
[[gnu::noinline]] bool RefillForData(TextFile& file, bool checked) {
  while (Refill(file)) {
    if (checked) CheckForMark(file);
    if (file.pendingLineFeedSkip) {
      file.pendingLineFeedSkip = false;
      if (file.bufferFill > 0 && file.buffer[0] == LineFeed) file.bufferPos = 1;
    }
    if (file.bufferPos < file.bufferFill) return true;
  }
  return false;
}

// Makes at least one byte available, searched for a byte 26. A LF still to skip is only
// ever pending once the buffer has been used up, so a byte left in the buffer is always
// ready to read.
inline bool HaveData(TextFile& file) {
  if (file.bufferPos < file.bufferFill) {
    if (file.markCheckedTo < file.bufferFill) CheckForMark(file);
    if (file.bufferPos < file.bufferFill) return true;
  }
  return RefillForData(file, true);
}

// The same with the bytes not searched for a byte 26, for the passes that look for it.
inline bool HaveBytes(TextFile& file) {
  return file.bufferPos < file.bufferFill || RefillForData(file, false);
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

FileStamp StampOf(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
          static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
          static_cast<long long>(info.st_mtim.tv_nsec)};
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
  file.stamp = StampOf(info);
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

namespace {

// The bytes at the end of what has been passed where a text may begin that goes on in
// the next block: at most the text's length less one, kept across a refill.
struct TextCarry {
  static constexpr int Room = 2 * 255;
  Byte bytes[Room];
  int length = 0;

  // Keeps the last keep bytes of what was carried followed by more.
  void Follow(const Byte* more, int count, int keep) {
    if (count >= keep) {
      std::memcpy(bytes, more + count - keep, static_cast<size_t>(keep));
      length = keep;
      return;
    }
    int held = length + count > keep ? keep - count : length;
    std::memmove(bytes, bytes + length - held, static_cast<size_t>(held));
    std::memcpy(bytes + held, more, static_cast<size_t>(count));
    length = held + count;
  }
};

// Whether bytes[from, end), passed from the start of a line, end with a line end: a CR,
// or a CR and its LF.
bool EndsLine(const Byte* bytes, int from, int end) {
  if (bytes[end - 1] == CarriageReturn) return true;
  return end - 2 >= from && bytes[end - 1] == LineFeed && bytes[end - 2] == CarriageReturn;
}

// Passes lines from the start of a line in stretches of count lines, up to most of them,
// block by block: each block's line ends are counted, and its byte 26 looked for, many
// bytes at a time. With a text (of at most 255 bytes), each block is also searched for
// it; a text that begins in one block and ends in the next is looked for in the carried
// bytes. Stops at the first stretch that the end of the file cuts short or that holds
// the text, and returns the number passed, as SkipStretchesWithout.
long long PassStretches(TextFile& file, long long count, long long most, const Byte* text, int length,
                        TextPlace& lastStart, TextPlace& next, LinePlaceNote note, long long linesBefore) {
  const BlockScans& scans = ScansFor(text, length);
  long long passed = 0;
  long long left = count;  // lines of the stretch still to pass
  TextPlace stretchStart = PlaceOf(file);
  bool atLineStart = true;
  TextCarry carry;
  while (passed < most && HaveBytes(file)) {
    const Byte* bytes = file.buffer;
    int from = file.bufferPos;
    if (carry.length > 0) {
      int head = file.bufferFill - from < length - 1 ? file.bufferFill - from : length - 1;
      if (const void* mark = std::memchr(bytes + from, EndOfFileMark, static_cast<size_t>(head)))
        head = static_cast<int>(static_cast<const Byte*>(mark) - (bytes + from));
      int joined = carry.length;
      carry.Follow(bytes + from, head, TextCarry::Room);
      if (scans.findText(carry.bytes, 0, carry.length, text, length) >= 0) return passed;
      carry.length = joined;
    }
    // The text is looked for in the same pass as the line ends: a text holds no line
    // end, so it stands in the stretch in which it starts. It is looked for from just
    // after the CR that ended a stretch, the LF passed with it included.
    int searchFrom = from;
    bool stretchGoesOn = true;  // into the next block
    while (stretchGoesOn) {
      int fill = file.bufferFill;
      int hit = -1;
      const int stop = length > 0 ? scans.passLineEndsFindingText(bytes, searchFrom, fill, left, text, length, hit)
                                  : scans.passLineEnds(bytes, from, fill, left);
      if (fill < file.bufferFill) EndAtMark(file, fill);
      if (file.markCheckedTo < stop) file.markCheckedTo = stop;
      if (hit >= 0) return passed;
      if (left > 0) break;
      // The stretch ends here: the next one starts with the next line.
      PassLineEnd(file, stop - 1);
      ++passed;
      lastStart = stretchStart;
      stretchStart = next = PlaceOf(file);
      if (note) note(file, linesBefore + passed * count, next);
      left = count;
      atLineStart = true;
      carry.length = 0;
      from = file.bufferPos;
      searchFrom = stop;
      stretchGoesOn = passed < most && from < file.bufferFill;
    }
    if (!stretchGoesOn) continue;
    // Every line end of the block is passed; the line goes on in the next block.
    const int fill = file.bufferFill;
    file.bufferPos = fill;
    if (fill == from) continue;
    if (bytes[fill - 1] == CarriageReturn) file.pendingLineFeedSkip = true;
    atLineStart = EndsLine(bytes, from, fill);
    if (length > 1) carry.Follow(bytes + from, fill - from, length - 1);
  }
  // A last line without a line end.
  if (passed < most && !atLineStart && --left == 0) {
    ++passed;
    lastStart = stretchStart;
    next = PlaceOf(file);
  }
  return passed;
}

bool PassLines(TextFile& file, long long count, const Byte* text, int length) {
  TextPlace lastStart, next;
  return count <= 0 || PassStretches(file, count, 1, text, length, lastStart, next, nullptr, 0) == 1;
}

}  // namespace

bool SkipTextLines(TextFile& file, long long count) { return PassLines(file, count, nullptr, 0); }

bool SkipTextLinesWithout(TextFile& file, long long count, std::string_view text) {
  return PassLines(file, count, reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()));
}

long long SkipStretchesWithout(TextFile& file, long long count, long long most, std::string_view text,
                               TextPlace& lastStart, TextPlace& next, LinePlaceNote note, long long linesBefore) {
  if (count <= 0 || most <= 0) return 0;
  return PassStretches(file, count, most, reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()),
                       lastStart, next, note, linesBefore);
}

TextPlace PlaceOf(const TextFile& file) {
  return {file.bufferStart + file.bufferPos, file.pendingLineFeedSkip};
}

namespace {

// The unread bytes of one block as they were read, at their offsets in the buffer.
struct KeptBytes {
  const TextFile* file = nullptr;  // none kept
  long long bufferStart = 0;
  int from = 0;
  int fill = 0;
  bool atEnd = false;
  Byte bytes[TextFileBufferSize];
};
KeptBytes kept;

}  // namespace

void KeepUnreadBytes(TextFile& file) {
  CheckForMark(file);
  kept.file = &file;
  kept.bufferStart = file.bufferStart;
  kept.from = file.bufferPos;
  kept.fill = file.bufferFill;
  kept.atEnd = file.atEnd;
  std::memcpy(kept.bytes + kept.from, file.buffer + kept.from, static_cast<size_t>(kept.fill - kept.from));
}

void ReturnToPlace(TextFile& file, const TextPlace& place) {
  file.pendingLineFeedSkip = place.lineFeedToSkip;
  if (place.offset >= file.bufferStart && place.offset <= file.bufferStart + file.bufferFill) {
    file.bufferPos = static_cast<int>(place.offset - file.bufferStart);
    return;
  }
  if (kept.file == &file && place.offset >= kept.bufferStart + kept.from && place.offset <= kept.bufferStart + kept.fill) {
    // The block comes back as it was read, and reading goes on after it.
    int from = static_cast<int>(place.offset - kept.bufferStart);
    std::memcpy(file.buffer + from, kept.bytes + from, static_cast<size_t>(kept.fill - from));
    file.bufferStart = kept.bufferStart;
    file.bufferFill = kept.fill;
    file.markCheckedTo = kept.fill;
    file.bufferPos = from;
    file.atEnd = kept.atEnd;
    if (!kept.atEnd && lseek(file.descriptor, kept.bufferStart + kept.fill, SEEK_SET) < 0)
      FailAndExit("cannot read", file.name.view(), errno);
    return;
  }
  if (lseek(file.descriptor, place.offset, SEEK_SET) < 0) FailAndExit("cannot read", file.name.view(), errno);
  file.bufferStart = place.offset;
  file.bufferFill = 0;
  file.markCheckedTo = 0;
  file.bufferPos = 0;
  file.atEnd = false;
}

bool AtEndOfFile(TextFile& file) { return !HaveData(file); }

bool KeepToFileEnd(TextFile& file) {
  struct stat info{};
  if (file.descriptor < 0 || fstat(file.descriptor, &info) != 0) return true;
  const long long size = info.st_size;
  if (kept.file == &file && kept.bufferStart + kept.fill > size)
    kept.fill = static_cast<int>(size > kept.bufferStart + kept.from ? size - kept.bufferStart : kept.from);
  if (size >= file.bufferStart + file.bufferFill) return true;
  const bool within = size >= file.bufferStart + file.bufferPos;
  file.bufferFill = within ? static_cast<int>(size - file.bufferStart) : file.bufferPos;
  if (file.markCheckedTo > file.bufferFill) file.markCheckedTo = file.bufferFill;
  if (!within) {
    file.atEnd = true;
    return false;
  }
  // Reading goes on from the new end: with what has been added after it, if anything.
  if (!file.atEnd && lseek(file.descriptor, size, SEEK_SET) < 0) FailAndExit("cannot read", file.name.view(), errno);
  return true;
}

bool UnchangedSinceOpened(const TextFile& file) {
  struct stat info{};
  return file.descriptor >= 0 && fstat(file.descriptor, &info) == 0 && StampOf(info) == file.stamp;
}

void CloseTextFile(TextFile& file) {
  if (kept.file == &file) kept.file = nullptr;
  if (file.descriptor >= 0) close(file.descriptor);
  file.descriptor = -1;
  file.atEnd = true;
  file.bufferStart = 0;
  file.bufferFill = 0;
  file.markCheckedTo = 0;
  file.bufferPos = 0;
  file.pendingLineFeedSkip = false;
  file.stamp = {};
}

}  // namespace console
