/*
 * Keeps a fixed table of file names to be deleted if the run is ended by SIGTERM, SIGINT or
 * SIGHUP. The rest of the program adds and drops names as files come and go, with those signals
 * blocked, so the handler never sees a half-written entry. HoldBreaks, ReleaseBreaks and
 * IgnoreBreaks let a caller put breaks off over a longer stretch.
 */
#include "bind/writing/break_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace bind {

namespace {

constexpr int BreakSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t NameSize = 64;
constexpr size_t MaxNames = 60;
constexpr size_t FolderPathSize = 4096;

sigset_t BreakSet() {
  sigset_t breaks;
  sigemptyset(&breaks);
  for (int signalNumber : BreakSignals) sigaddset(&breaks, signalNumber);
  return breaks;
}

// Read by the signal handler: changed only with the break signals blocked.
char names[MaxNames][NameSize];
int folderDescriptor = -1;
char madeFolderPath[FolderPathSize];

// Blocks the break signals while it lives.
class BreaksHeld {
 public:
  BreaksHeld() {
    const sigset_t held = BreakSet();
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  // Puts back the earlier mask instead of unblocking, so a KeepOnBreak between HoldBreaks and
  // IgnoreBreaks does not let a break through.
  ~BreaksHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  BreaksHeld(const BreaksHeld&) = delete;
  BreaksHeld& operator=(const BreaksHeld&) = delete;

 private:
  sigset_t before_;
};

// Async-signal-safe: unlinkat and rmdir only.
void RemoveAll() {
  if (folderDescriptor < 0) return;
  for (char* name : names) {
    if (name[0] == '\0') continue;
    unlinkat(folderDescriptor, name, 0);
    name[0] = '\0';
  }
  // rmdir takes only an empty folder, so one that holds other files stays.
  if (madeFolderPath[0] != '\0') rmdir(madeFolderPath);
}

void OnBreak(int signalNumber) {
  RemoveAll();
  signal(signalNumber, SIG_DFL);
  // The signal is blocked while its handler runs, so this one arrives on return and ends the
  // process by the default action; the parent sees a death by signal.
  raise(signalNumber);
}

}  // namespace

void StartBreakHandling() {
  // A write beyond the file size limit then fails with EFBIG instead of killing the process.
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : BreakSignals) sigaddset(&action.sa_mask, signalNumber);
  for (int signalNumber : BreakSignals) sigaction(signalNumber, &action, nullptr);
}

void SetBreakFolder(int folder, const std::string& madeFolder) {
  const BreaksHeld held;
  folderDescriptor = folder;
  madeFolderPath[0] = '\0';
  // A path too long for the buffer is left empty, and the folder is then not removed.
  if (madeFolder.size() < FolderPathSize) std::memcpy(madeFolderPath, madeFolder.c_str(), madeFolder.size() + 1);
}

void RemoveOnBreak(const std::string& name) {
  // 63 characters at most, to leave room for the closing NUL.
  if (name.empty() || name.size() >= NameSize) return;
  const BreaksHeld held;
  for (char* entry : names) {
    if (entry[0] != '\0') continue;
    std::memcpy(entry, name.c_str(), name.size() + 1);
    return;
  }
}

void KeepOnBreak(const std::string& name) {
  const BreaksHeld held;
  for (char* entry : names)
    if (name == entry) entry[0] = '\0';
}

void RemoveBreakFiles() {
  const BreaksHeld held;
  RemoveAll();
}

void HoldBreaks() {
  const sigset_t breaks = BreakSet();
  sigprocmask(SIG_BLOCK, &breaks, nullptr);
}

void ReleaseBreaks() {
  const sigset_t breaks = BreakSet();
  sigprocmask(SIG_UNBLOCK, &breaks, nullptr);
}

// Ignoring a signal drops it when it is pending, so none is left for the release.
void IgnoreBreaks() {
  for (int signalNumber : BreakSignals) signal(signalNumber, SIG_IGN);
  ReleaseBreaks();
}

}  // namespace bind
