/*
 * Gives the process a standard input whose offset can be moved back. MakeStandardInputRereadable
 * must run first: it either notes in start where a regular file stands or puts a filled temporary
 * file on the same descriptor. RewindStandardInput then seeks to start, which both functions
 * share.
 */
#include "bind/sources/rereadable_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bind/bind_fault.h"

namespace bind {

namespace {

off_t start = 0;  // where standard input's text begins

[[noreturn]] void Fail(const std::string& what, int errorNumber) {
  throw BindFault{"standard input: " + what + ": " + std::strerror(errorNumber)};
}

// An unnamed file for the copy, in the folder temporaries go to.
int TemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  // O_TMPFILE gives the file no name, so it vanishes once its last descriptor is closed.
  const int file = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file < 0) Fail(std::string("cannot make a temporary file in ") + folder, errno);
  return file;
}

}  // namespace

void MakeStandardInputRereadable() {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
    // The offset need not be 0: whatever was read from the file before this call stays skipped on
    // each rewind.
    start = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (start >= 0) return;
  }
  const int copy = TemporaryFile();
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(copy);
      Fail("cannot be read", errno);
    }
    if (got == 0) break;
    // write may take fewer bytes than asked, so the rest of the block is offered again.
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = write(copy, block + written, static_cast<size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        // close may change errno, so the cause is kept first.
        const int failed = errno;
        close(copy);
        Fail("cannot be copied to a temporary file", failed);
      }
      written += put;
    }
  }
  const bool placed = dup2(copy, STDIN_FILENO) == STDIN_FILENO;
  const int failed = errno;
  close(copy);
  if (!placed) Fail("cannot be copied to a temporary file", failed);
  // A failed lseek above may have left -1 here, and the copy begins at 0. Writing left its offset
  // at the end, hence the rewind.
  start = 0;
  RewindStandardInput();
}

void RewindStandardInput() {
  if (lseek(STDIN_FILENO, start, SEEK_SET) < 0) Fail("cannot be read again", errno);
}

}  // namespace bind
