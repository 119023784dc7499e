#include "console/system/companion_program.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "console/system/preparation_breaks.h"

extern char** environ;

namespace console {

std::string companionFolder;

namespace {

constexpr size_t KeptErrorBytes = size_t{64} * 1024;

std::string CompanionPath(const char* name) {
  std::string folder = companionFolder;
  if (folder.empty()) {
    char self[4096];
    const ssize_t got = readlink("/proc/self/exe", self, sizeof self);
    if (got > 0 && static_cast<size_t>(got) < sizeof self) folder.assign(self, static_cast<size_t>(got));
    const size_t slash = folder.rfind('/');
    folder.erase(slash == std::string::npos ? 0 : slash);
  }
  return (folder.empty() ? "." : folder) + "/" + name;
}

// Reads what the child writes into the pipe until it closes its end; past the first
// 64 KiB the bytes are read and dropped, so that the child never waits on a full pipe.
void ReadErrors(int pipe, std::string& errors) {
  char chunk[4096];
  while (true) {
    const ssize_t got = read(pipe, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    const size_t room = KeptErrorBytes - std::min(errors.size(), KeptErrorBytes);
    errors.append(chunk, std::min(room, static_cast<size_t>(got)));
  }
}

}  // namespace

std::string CompanionIdentity(const char* name) {
  struct stat status {};
  if (stat(CompanionPath(name).c_str(), &status) != 0) return "";
  return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec);
}

CompanionRun RunCompanion(const char* name, const std::vector<std::string>& arguments) {
  CompanionRun run;
  run.path = CompanionPath(name);
  std::vector<char*> argv;
  argv.push_back(run.path.data());
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    run.errorNumber = errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  // A break between the start and the naming of the child would leave it running alone:
  // the breaks wait meanwhile, and the child starts with none held.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  HoldPreparationBreaks();
  const int failed = posix_spawn(&child, run.path.c_str(), &actions, &attributes, argv.data(), environ);
  if (failed == 0) EndOnPreparationBreak(child);
  ReleasePreparationBreaks();
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed == 0) ReadErrors(ends[0], run.errors);
  close(ends[0]);
  if (failed != 0) {
    run.errorNumber = failed;
    return run;
  }
  // Waited for without being reaped, so that its number names no other process while a
  // break may still end it; then reaped with the breaks held.
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) {
      run.errorNumber = errno;
      return run;
    }
  }
  int status = 0;
  HoldPreparationBreaks();
  const pid_t reaped = waitpid(child, &status, 0);
  const int waitFailed = errno;
  EndOnPreparationBreak(0);
  ReleasePreparationBreaks();
  if (reaped < 0) {
    run.errorNumber = waitFailed;
    return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace console
