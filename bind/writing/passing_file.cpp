/*
 * Collects output in a 64 KiB buffer and writes it to a newly made file with a random name. Write
 * and TakeLine fill the buffer and empty it when the next piece would not fit. Close has to be
 * called to put out the rest and sync it: the destructor only closes the descriptor, dropping what
 * is still held.
 */
#include "bind/writing/passing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bind/bind_fault.h"
#include "bind/writing/break_cleanup.h"

namespace bind {

namespace {

constexpr size_t BufferSize = 1 << 16;
constexpr int Attempts = 100;
constexpr char NameLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// ".folio-bind-" and eight random letters and digits, then ".tmp".
std::string PassingName() {
  unsigned char random[8];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(std::rand());
  std::string name = PassingPrefix;
  // There are 36 letters and digits, so byte 37 gives 'b'. The names need only differ, and O_EXCL
  // finds a clash.
  for (unsigned char byte : random) name += NameLetters[byte % (sizeof NameLetters - 1)];
  return name + ".tmp";
}

}  // namespace

PassingFile::PassingFile(int folder, std::string shown) : shown_(std::move(shown)) {
  buffer_.resize(BufferSize);
  for (int attempt = 0; attempt < Attempts && descriptor_ < 0; ++attempt) {
    name_ = PassingName();
    descriptor_ = openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; any other error ends the loop with errno
    // intact for the message.
    if (descriptor_ < 0 && errno != EEXIST) break;
  }
  if (descriptor_ < 0) throw BindFault{"cannot write " + shown_ + ": " + std::strerror(errno)};
  RemoveOnBreak(name_);
}

PassingFile::~PassingFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

void PassingFile::Write(std::string_view bytes) {
  if (!bytes.empty()) empty_ = false;
  if (held_ + bytes.size() > BufferSize) Flush();
  // The flush above has emptied the buffer in this case, so writing past it keeps the bytes in
  // order.
  if (bytes.size() > BufferSize) {
    WriteOut(bytes);
    return;
  }
  std::ranges::copy(bytes, buffer_.data() + held_);
  held_ += bytes.size();
}

void PassingFile::TakeLine(std::string_view line) {
  empty_ = false;
  if (held_ + line.size() + 2 > BufferSize) {
    Flush();
    // A line of 65534 bytes just fits with its CR LF; one byte more and it is written directly.
    if (line.size() + 2 > BufferSize) {
      WriteOut(line);
      WriteOut("\r\n");
      return;
    }
  }
  char* end = std::ranges::copy(line, buffer_.data() + held_).out;
  end[0] = '\r';
  end[1] = '\n';
  held_ += line.size() + 2;
}

void PassingFile::Flush() {
  WriteOut(std::string_view(buffer_).substr(0, held_));
  held_ = 0;
}

void PassingFile::WriteOut(std::string_view rest) {
  while (!rest.empty()) {
    const ssize_t written = write(descriptor_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so EIO stands in for it.
    if (written <= 0) throw BindFault{"cannot write " + shown_ + ": " + std::strerror(written < 0 ? errno : EIO)};
    rest.remove_prefix(static_cast<size_t>(written));
  }
}

void PassingFile::Close() {
  Flush();
  const int descriptor = descriptor_;
  // Cleared before the steps that can throw, so that the destructor does not close the same number
  // again. If Flush throws, it is still set and the destructor closes it.
  descriptor_ = -1;
  // On the disk before the commit's renames can name it.
  if (fsync(descriptor) != 0) {
    const int failed = errno;
    close(descriptor);
    throw BindFault{"cannot write " + shown_ + ": " + std::strerror(failed)};
  }
  if (close(descriptor) != 0) throw BindFault{"cannot write " + shown_ + ": " + std::strerror(errno)};
}

}  // namespace bind
