// Making the real console ready: the break signals, the terminal, the sound output and
// the printer, and a last guard that gives the terminal back on an unexpected failure.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "console/backend.h"
#include "console/console.h"
#include "console/printer/printer_outputs.h"
#include "console/system/settings.h"
#include "console/sound/sound_outputs.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_signals.h"

namespace console {

namespace {

[[noreturn]] void RestoreAndAbort() {
  Backend().Restore();
  try {
    if (std::exception_ptr failure = std::current_exception()) std::rethrow_exception(failure);
    std::fputs("folio: unexpected failure\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "folio: unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fputs("folio: unexpected failure\n", stderr);
  }
  std::abort();
}

void RestoreAtExit() { Backend().Restore(); }

}  // namespace

void StartConsole() {
  InstallTerminalSignals();
  // A printer pipe whose reader has gone, or a file that reaches the file-size limit,
  // makes the write fail with its error (EPIPE, EFBIG), which is reported like any other
  // failure of that output, instead of ending the reader with a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  std::set_terminate(RestoreAndAbort);
  std::atexit(RestoreAtExit);
  InstallSoundOutput(OpenSoundOutput(SoundSetting()));
  InstallPrinterOutput(OpenPrinterOutput(PrinterSetting()));
  InstallBackend(&StartTerminal());
}

}  // namespace console
