/*
 * Stands in front of the C library's fsync, rename and renameat and lists the calls in order while
 * recording is on. Each wrapper finds the real function once, passes its arguments on unchanged
 * and returns the real result. The list and the flag are shared by the whole executable, so one
 * mutex covers both.
 */
#include "tests/support/sync_recording.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace testing_support {

namespace {

std::mutex guard;
bool recording = false;
std::vector<std::string> seen;

// AT_FDCWD is negative, and any negative descriptor is read as the current directory. A link that
// cannot be read gives "?".
std::string DescriptorPath(int descriptor) {
  if (descriptor == AT_FDCWD) descriptor = -1;
  char path[4096];
  const std::string link = descriptor < 0 ? "/proc/self/cwd" : "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t got = readlink(link.c_str(), path, sizeof path);
  // readlink adds no terminating zero, so the length must come from its result.
  return got > 0 ? std::string(path, static_cast<size_t>(got)) : "?";
}

std::string PathAt(int folder, const char* name) {
  return name[0] == '/' ? std::string(name) : DescriptorPath(folder) + "/" + name;
}

void Note(const std::string& event) {
  const std::lock_guard<std::mutex> held(guard);
  if (recording) seen.push_back(event);
}

template <typename Call>
Call Next(const char* name) {
  // RTLD_NEXT skips this executable's own definition; a plain lookup could find the wrapper again
  // and recurse without end.
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void StartSyncRecording() {
  const std::lock_guard<std::mutex> held(guard);
  seen.clear();
  recording = true;
}

std::vector<std::string> StopSyncRecording() {
  const std::lock_guard<std::mutex> held(guard);
  recording = false;
  return seen;
}

}  // namespace testing_support

extern "C" int fsync(int descriptor) {
  static const auto next = testing_support::Next<int (*)(int)>("fsync");
  // Noted before the call, so a sync that fails is listed too.
  testing_support::Note("sync " + testing_support::DescriptorPath(descriptor));
  return next(descriptor);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = testing_support::Next<int (*)(const char*, const char*)>("rename");
  const int result = next(from, to);
  // Noted only after success, so a failed rename leaves no event.
  if (result == 0) testing_support::Note("rename " + testing_support::PathAt(AT_FDCWD, to));
  return result;
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  static const auto next = testing_support::Next<int (*)(int, const char*, int, const char*)>("renameat");
  const int result = next(fromFolder, from, toFolder, to);
  if (result == 0) testing_support::Note("rename " + testing_support::PathAt(toFolder, to));
  return result;
}
