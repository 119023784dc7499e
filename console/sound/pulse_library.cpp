/*
 * Binds the sound library at run time and looks for signs of a server without connecting to one.
 * The entry points are published through one pointer, set only after all four are found, so a
 * caller gets a complete table or nullptr.
 */
#include "console/sound/pulse_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace console {

namespace {

PulseLibrary library;
const PulseLibrary* loaded = nullptr;
std::once_flag loading;

// The function type is deduced from the table's field, so the cast follows the library's own
// declaration.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

void Load() {
  void* handle = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  if (Resolve(handle, "pa_simple_new", library.simpleNew) && Resolve(handle, "pa_simple_write", library.simpleWrite) &&
      Resolve(handle, "pa_simple_drain", library.simpleDrain) && Resolve(handle, "pa_simple_free", library.simpleFree))
    loaded = &library;
}

bool SocketExists(const char* path) {
  struct stat info{};
  return stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool SocketUnder(const char* folder, const char* name) {
  if (folder == nullptr || *folder == '\0') return false;
  char path[4096];
  int length = std::snprintf(path, sizeof path, "%s/%s", folder, name);
  // snprintf returns the length the whole path needs, so a path that was cut short is refused
  // rather than looked up.
  return length > 0 && length < static_cast<int>(sizeof path) && SocketExists(path);
}

}  // namespace

const PulseLibrary* LoadPulseLibrary() {
  // Threads that arrive during the load wait for it to end. A failed load also counts as done and
  // is not tried again.
  std::call_once(loading, Load);
  return loaded;
}

bool PulseServerMayBeThere() {
  const char* server = std::getenv("PULSE_SERVER");
  // A named server or display is enough; whether it answers shows only on connecting.
  if (server != nullptr && *server != '\0') return true;
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return true;
  if (SocketUnder(std::getenv("PULSE_RUNTIME_PATH"), "native")) return true;
  if (SocketUnder(std::getenv("XDG_RUNTIME_DIR"), "pulse/native")) return true;
  char userFolder[64];
  std::snprintf(userFolder, sizeof userFolder, "/run/user/%u", static_cast<unsigned>(getuid()));
  return SocketUnder(userFolder, "pulse/native") || SocketExists("/run/pulse/native") ||
         SocketExists("/var/run/pulse/native");
}

}  // namespace console
