/*
 * Drops the written bytes from the front of a view after each write until none are left; empty
 * input returns 0 without writing.
 */
#include "console/files/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace console {

int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(descriptor, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return 0;
}

}  // namespace console
