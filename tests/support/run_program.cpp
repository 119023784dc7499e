#include "tests/support/run_program.h"

#include "console/headless/headless_backend.h"
#include "shell/program.h"
#include "toolkit/program_state.h"

namespace testing_support {

namespace {

template <typename Bursts>
int RunScripted(const Bursts& keys) {
  console::headless::Start();
  for (const KeyBurst& burst : keys) console::headless::AddKeys(burst.atMillis, burst.bytes);
  return RunReaderToEnd();
}

}  // namespace

int RunProgram(std::initializer_list<KeyBurst> keys) { return RunScripted(keys); }
int RunProgram(const std::vector<KeyBurst>& keys) { return RunScripted(keys); }

int RunReaderToEnd() {
  int status = KeysRanOut;
  try {
    shell::RunReader();
  } catch (const console::headless::ProgramEnded& ended) {
    status = ended.status;
  } catch (const console::headless::ScriptExhausted&) {
    // A run cut short may leave a chapter open; the next test must not inherit it.
    toolkit::EnsureChapterFileClosed();
  }
  return status;
}

}  // namespace testing_support
