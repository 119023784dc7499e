// The installed backend and outputs. Null stand-ins hold the places until the real
// console or the headless one is installed.
#include <time.h>

#include <cstdlib>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"

namespace console {

namespace {

// Shows nothing and gives no keys, yet keeps real time, so that a pause made through it lasts as
// long as asked.
class NullBackend final : public ConsoleBackend {
 public:
  void Present(const ScreenModel&) override {}
  int ReadKeyBytes(Byte*, int, bool wait) override {
    // Returns no bytes even with wait set; the 10 ms sleep keeps a caller that asks again in a
    // loop from taking up the processor.
    if (wait) SleepUntil(NowMicros() + 10000);
    return 0;
  }
  long long NowMicros() override { return MonotonicMicros(); }
  void SleepUntil(long long deadlineMicros) override {
    // A deadline of 2500000 microseconds becomes 2 s and 500000000 ns. It is an absolute time, so
    // one already past returns at once, and a signal ends the sleep early.
    timespec until{static_cast<time_t>(deadlineMicros / 1000000), static_cast<long>(deadlineMicros % 1000000) * 1000};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
  void WaitForKeyUntil(long long deadlineMicros) override { SleepUntil(deadlineMicros); }
  void Restore() override {}
  // Neither atexit handlers nor static destructors run on this way out.
  [[noreturn]] void Exit(int status) override { std::_Exit(status); }
};

class NullSound final : public SoundOutput {
 public:
  void Tone(long long, int) override {}
  bool Heard() const override { return false; }
  void Close() override {}
};

// Every step reports success, so a job sent here vanishes without a fault.
class NullPrinter final : public PrinterOutput {
 public:
  bool StartJob(const TextFile&, PrinterFault&) override { return true; }
  bool Write(std::string_view, PrinterFault&) override { return true; }
  bool FinishJob(PrinterFault&) override { return true; }
  void AbandonJob() override {}
};

NullBackend nullBackend;
NullSound nullSound;
NullPrinter nullPrinter;
// These pointers are never null, so the accessors below use them unchecked.
ConsoleBackend* backend = &nullBackend;
SoundOutput* sound = &nullSound;
PrinterOutput* printer = &nullPrinter;

}  // namespace

void InstallBackend(ConsoleBackend* installed) { backend = installed ? installed : &nullBackend; }
void InstallSoundOutput(SoundOutput* installed) { sound = installed ? installed : &nullSound; }
void InstallPrinterOutput(PrinterOutput* installed) { printer = installed ? installed : &nullPrinter; }
ConsoleBackend& Backend() { return *backend; }
SoundOutput& Sound() { return *sound; }
PrinterOutput& PrinterDevice() { return *printer; }

void EndProcess(int status) {
  backend->Exit(status);
  std::_Exit(status);  // a backend's Exit never comes back; this keeps the promise if one did
}

}  // namespace console
