/*
 * Flushes before testing the stream, so a failure among buffered bytes counts too.
 */
#include "bind/stream_checking.h"

#include <cerrno>

namespace bind {

int StreamWriteError(std::ostream& stream) {
  stream.flush();
  if (stream) return 0;
  return errno != 0 ? errno : EIO;
}

// 254 passes unchanged; 0, negatives and 255 become 1.
int FailedWriteStatus(int errorNumber) { return errorNumber > 0 && errorNumber < 255 ? errorNumber : 1; }

}  // namespace bind
