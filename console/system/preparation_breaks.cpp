#include "console/system/preparation_breaks.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace console {

namespace {

constexpr int Breaks[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int BreakStatus = 255;
constexpr size_t PathCapacity = 4096;

// Read by the handler: changed only while the breaks are held.
char copyFile[PathCapacity];
char copyFolder[PathCapacity];
volatile pid_t child = 0;
// Holds nest: the signal mask of the outermost comes back at its release.
int holds = 0;
sigset_t beforeHold;

sigset_t BreakSet() {
  sigset_t breaks;
  sigemptyset(&breaks);
  for (int signal : Breaks) sigaddset(&breaks, signal);
  return breaks;
}

void Keep(char* kept, const char* path) {
  kept[0] = '\0';
  if (path != nullptr && std::strlen(path) < PathCapacity) std::strcpy(kept, path);
}

// Async-signal-safe calls only: kill, waitpid, unlink, rmdir and _exit.
void OnBreak(int) {
  if (child > 0) {
    kill(child, SIGTERM);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (copyFile[0] != '\0') unlink(copyFile);
  if (copyFolder[0] != '\0') rmdir(copyFolder);
  _exit(BreakStatus);
}

}  // namespace

void CatchPreparationBreaks() {
  struct sigaction action {};
  action.sa_handler = OnBreak;
  action.sa_mask = BreakSet();
  for (int signal : Breaks) sigaction(signal, &action, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

void HoldPreparationBreaks() {
  if (holds++ > 0) return;
  const sigset_t breaks = BreakSet();
  sigprocmask(SIG_BLOCK, &breaks, &beforeHold);
}

void ReleasePreparationBreaks() {
  if (holds == 0 || --holds > 0) return;
  sigprocmask(SIG_SETMASK, &beforeHold, nullptr);
}

void RemoveOnPreparationBreak(const char* file, const char* folder) {
  HoldPreparationBreaks();
  Keep(copyFile, file);
  Keep(copyFolder, folder);
  ReleasePreparationBreaks();
}

void EndOnPreparationBreak(pid_t process) {
  HoldPreparationBreaks();
  child = process;
  ReleasePreparationBreaks();
}

}  // namespace console
