/*
 * Asks the system what a path or a standard descriptor is, and puts a stream in the place of
 * standard input. A stream is told by its file type, not its name, and that type decides how it is
 * taken over: a socket by duplicating a descriptor already open, anything else by opening the
 * path. Failures come back as errno values, or as false from the yes-or-no questions.
 */
#include "console/files/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace console {

int EnterFolder(const char* path) { return chdir(path) == 0 ? 0 : errno; }

// The kernel keeps the current folder as a real path, so getcwd gives it resolved.
int CurrentFolderPath(char* path, int capacity) {
  return getcwd(path, static_cast<size_t>(capacity)) != nullptr ? 0 : errno;
}

bool NamesRegularFile(const char* path) {
  struct stat info{};
  return path != nullptr && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool NamesStream(const char* path) {
  struct stat info{};
  return path != nullptr && stat(path, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

namespace {

// The descriptor a /dev/fd/N or /proc/self/fd/N path names, or -1.
int NamedDescriptor(const char* path) {
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) != 0) continue;
    char* end = nullptr;
    const long number = std::strtol(path + length, &end, 10);
    // Digits must run to the end: "/dev/fd/63" gives 63, "/dev/fd/6x" gives -1. The upper bound
    // also keeps the cast to int from cutting a huge number short.
    if (end != path + length && *end == '\0' && number >= 0 && number < 1 << 20) return static_cast<int>(number);
  }
  return -1;
}

}  // namespace

int ReadStreamAsStandardInput(const char* path) {
  struct stat info{};
  if (stat(path, &info) != 0) return errno;
  int stream = -1;
  if (S_ISSOCK(info.st_mode)) {
    const int named = NamedDescriptor(path);
    if (named < 0) return ENXIO;  // a socket of the file system is connected to, not opened
    stream = dup(named);
  } else {
    // Without O_NONBLOCK, opening a named pipe waits until a writer has it open.
    stream = open(path, O_RDONLY | O_CLOEXEC);
  }
  if (stream < 0) return errno;
  // If standard input was closed, the stream may itself have got descriptor 0; it is then already
  // in place, and closing it would lose the input. errno is read before close can change it.
  const int failed = stream == STDIN_FILENO || dup2(stream, STDIN_FILENO) == STDIN_FILENO ? 0 : errno;
  if (stream != STDIN_FILENO) close(stream);
  return failed;
}

bool TerminalForTheKeys(const char*& reason) {
  if (!isatty(STDOUT_FILENO)) {
    reason = "the reader runs in a terminal: standard output must be one";
    return false;
  }
  // Opened only to learn whether it can be, and closed again at once.
  const int keys = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (keys < 0) {
    reason = "standard input holds the text, and there is no terminal (/dev/tty) for the keys";
    return false;
  }
  close(keys);
  return true;
}

}  // namespace console
