// Any bytes as book.cfg: read into the catalogue, finished with QUIT, and the title
// screen drawn; then Esc ends the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/headless/headless_backend.h"
#include "shell/book_catalogue.h"
#include "shell/program.h"
#include "tests/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::InFuzzFolder inFolder;
  fuzzing::WriteFile("book.cfg", data, size);
  console::headless::Start();
  console::headless::AddKeys(0, "\x1b");
  try {
    shell::RunReader();
  } catch (const console::headless::ProgramEnded& ended) {
    if (ended.status != 0) std::abort();
  }
  if (shell::chapterCount < 1 || shell::chapterCount > shell::MaxChapters + 1) std::abort();
  if (shell::chapterTitleWidth > shell::StoredTitleLength) std::abort();
  if (shell::titleBoxWidth < 4 || shell::titleBoxWidth > 34) std::abort();
  for (int k = 1; k <= shell::chapterCount; ++k)
    if (shell::chapterTitles[k].length != shell::chapterTitleWidth + 2) std::abort();
  return 0;
}
