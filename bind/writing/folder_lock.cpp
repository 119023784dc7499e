/*
 * Holds an exclusive flock on a lock file in the book folder from Take until Give, which the
 * destructor calls too. Take opens the file, tries the lock without waiting, waits if it may, and
 * then checks that the name still leads to the file it locked. Only after that does it set the
 * fields Give goes by, so a false return or a fault leaves nothing held.
 */
#include "bind/writing/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bind/bind_fault.h"
#include "bind/writing/break_cleanup.h"

namespace bind {

namespace {

// The process number the lock file holds; empty when it holds none.
std::string HolderOf(int descriptor) {
  char text[32];
  // A failed read gives -1 and an empty file 0: the loop then takes nothing, and the message goes
  // without a number.
  const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
  std::string holder;
  for (ssize_t k = 0; k < got && text[k] >= '0' && text[k] <= '9'; ++k) holder += text[k];
  return holder;
}

int Flock(int descriptor, int operation) {
  int result;
  do result = flock(descriptor, operation);
  while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool FolderLock::Take(int folder, const std::string& shown, bool wait, std::ostream& errors) {
  const int descriptor =
      openat(folder, LockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) throw BindFault{"cannot lock " + shown + ": " + std::strerror(errno)};
  struct stat opened {};
  if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(descriptor);
    throw BindFault{"cannot lock " + shown + ": its " + LockFileName + " is not a plain file"};
  }
  if (Flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // Kept at once, since close may change errno before the message is made.
    const int failed = errno;
    if (failed != EWOULDBLOCK) {
      close(descriptor);
      throw BindFault{"cannot lock " + shown + ": " + std::strerror(failed)};
    }
    const std::string holder = HolderOf(descriptor);
    const std::string other = "another folio-bind" + (holder.empty() ? "" : " (process " + holder + ")");
    if (!wait) {
      close(descriptor);
      throw BindFault{shown + " is being written by " + other + "; without --no-wait this run waits for it"};
    }
    errors << "folio-bind: waiting for " << other << " writing " << shown << "\n" << std::flush;
    if (Flock(descriptor, LOCK_EX) != 0) {
      const int failedWait = errno;
      close(descriptor);
      throw BindFault{"cannot lock " + shown + ": " + std::strerror(failedWait)};
    }
  }
  // The run before may have removed the file it locked: then this lock guards nothing.
  struct stat held {}, named {};
  // While this run waited on the old file, a third may have made and locked a new one of the same
  // name; the device and inode numbers tell the two apart.
  if (fstat(descriptor, &held) != 0 || fstatat(folder, LockFileName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    close(descriptor);
    return false;
  }
  folder_ = folder;
  descriptor_ = descriptor;
  RemoveOnBreak(LockFileName);
  const std::string process = std::to_string(getpid()) + "\n";
  if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, process.data(), process.size(), 0) < 0) {
    // The number only helps another run's message; the lock holds without it.
  }
  return true;
}

void FolderLock::Give() {
  if (descriptor_ < 0) return;
  // Removed while still locked: once the lock is free another run could take this file, and would
  // then lose its name.
  unlinkat(folder_, LockFileName, 0);
  KeepOnBreak(LockFileName);
  close(descriptor_);
  descriptor_ = -1;
}

}  // namespace bind
