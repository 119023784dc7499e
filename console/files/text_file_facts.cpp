#include "console/files/text_file_facts.h"

#include <unistd.h>

#include <cerrno>

#include "console/backend.h"
#include "console/console.h"

namespace console {

namespace {

// Reads into a buffer that starts a page copy faster than one at any offset.
alignas(4096) Byte block[TextFileBufferSize];

}  // namespace

void GatherTextFileFacts(TextFile& file, TextFacts& facts) {
  const BlockScans& scans = Scans();
  while (!facts.complete) {
    CheckBreak();
    ssize_t got;
    do {
      got = read(file.descriptor, block, sizeof block);
    } while (got < 0 && errno == EINTR);
    if (got < 0) FailAndExit("cannot read", file.name.view(), errno);
    scans.gatherTextFacts(block, static_cast<int>(got), facts);
  }
  file.atEnd = true;
}

}  // namespace console
