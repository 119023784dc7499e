#pragma once
// Whether what folio-bind wrote to a stream went out. A failed write is told as folio
// tells it: the exit status is the write's error number.
#include <ostream>

namespace bind {

// Flushes stream. Returns 0 when everything written to it went out, else the error
// number the failed write left (EIO when it left none). errno must be cleared before
// the writes, so that the number found is theirs.
int StreamWriteError(std::ostream& stream);

// The exit status after a failed write: its error number, or 1 when that is too large
// for an exit status.
int FailedWriteStatus(int errorNumber);

}  // namespace bind
