/*
 * Replaces the terminal, the sound and the printer with three static objects that Start resets and
 * installs. Time is a count of microseconds that only a waiting read, SleepUntil or
 * WaitForKeyUntil moves forward, and only Start sets back. AddKeys and AddBreak append to one
 * script kept in time order, which ReadKeyBytes consumes from nextByte on. Tones and the writes of
 * finished print jobs pile up in vectors that the query functions read back.
 */
#include "console/headless/headless_backend.h"

#include "console/backend.h"
#include "console/system/exit_steps.h"
#include "console/screen/presenting.h"
#include "console/screen/screen_model.h"

namespace console::headless {

namespace {

struct ScriptedByte {
  long long atMicros;
  Byte value;
  bool isBreak = false;  // not a key: a break signal arrives at this time
};

class HeadlessBackend final : public ConsoleBackend {
 public:
  std::vector<ScriptedByte> script;
  // Entries before this index are used up; they stay in the script until Start clears it.
  size_t nextByte = 0;
  long long now = 0;
  int presents = 0;

  void Present(const ScreenModel&) override { ++presents; }

  int ReadKeyBytes(Byte* out, int room, bool wait) override {
    // A waiting read jumps the clock to the next entry; one that does not wait leaves the clock
    // alone and may return 0.
    if (wait && nextByte < script.size() && script[nextByte].atMicros > now) now = script[nextByte].atMicros;
    if (wait && nextByte >= script.size()) throw ScriptExhausted{};
    int got = 0;
    while (got < room && nextByte < script.size() && script[nextByte].atMicros <= now) {
      // A break is consumed without giving a byte and ends the read, so even a waiting read can
      // return 0, and keys after the break are left for the next call.
      if (script[nextByte].isBreak) {
        ++nextByte;
        breakRequested = 1;
        break;
      }
      out[got++] = script[nextByte++].value;
    }
    return got;
  }
  long long NowMicros() override { return now; }
  void SleepUntil(long long deadlineMicros) override {
    if (deadlineMicros > now) now = deadlineMicros;
  }
  // The clock goes on to the next scripted key (or break), or to the deadline.
  void WaitForKeyUntil(long long deadlineMicros) override {
    long long until = nextByte < script.size() && script[nextByte].atMicros < deadlineMicros
                          ? script[nextByte].atMicros
                          : deadlineMicros;
    if (until > now) now = until;
  }
  void Restore() override {}
  [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }
};

class RecordingSound final : public SoundOutput {
 public:
  std::vector<ToneEvent> tones;
  // The milliseconds are cut, not rounded: a change at 1999 microseconds is recorded at 1.
  void Tone(long long atMicros, int hertz) override { tones.push_back({atMicros / 1000, atMicros, hertz}); }
  void Close() override {}
};

// Keeps a job's writes until it is handed over; an abandoned job leaves nothing.
class RecordingPrinter final : public PrinterOutput {
 public:
  std::vector<std::string> writes;  // the writes of the jobs handed over
  std::vector<std::string> job;
  int jobs = 0;
  std::string failure;  // empty while the printer works
  int failAfterWrites = 0;

  bool StartJob(const TextFile&, PrinterFault& fault) override {
    job.clear();
    // With failAfterWrites above 0 the job may start, and Write reports the failure later.
    return failure.empty() || failAfterWrites > 0 || Fail(fault);
  }
  bool Write(std::string_view bytes, PrinterFault& fault) override {
    // The job's size counts the writes accepted since StartJob: with failAfterWrites 2, two
    // succeed and the third fails.
    if (!failure.empty() && static_cast<int>(job.size()) >= failAfterWrites) return Fail(fault);
    job.emplace_back(bytes);
    return true;
  }
  bool FinishJob(PrinterFault&) override {
    writes.insert(writes.end(), job.begin(), job.end());
    job.clear();
    ++jobs;
    return true;
  }
  void AbandonJob() override { job.clear(); }

 private:
  bool Fail(PrinterFault& fault) {
    SetText(fault, failure);
    return false;
  }
};

HeadlessBackend backend;
RecordingSound sound;
RecordingPrinter printer;

}  // namespace

// The three objects outlive a single test, so whatever an earlier one left in them is cleared
// here.
void Start() {
  backend.script.clear();
  backend.nextByte = 0;
  backend.now = 0;
  backend.presents = 0;
  sound.tones.clear();
  printer.writes.clear();
  printer.job.clear();
  printer.jobs = 0;
  printer.failure.clear();
  breakRequested = 0;
  SetExitNote({});
  SetBreakStep(nullptr);
  ResetScreenModel();
  ForgetLastPresent();
  InstallBackend(&backend);
  InstallSoundOutput(&sound);
  InstallPrinterOutput(&printer);
  ResetKeyboard();
  ForgetTypedLine();
}

void AddKeys(long long atMillis, std::string_view bytes) {
  long long at = atMillis * 1000;
  // Times never run backwards, as ReadKeyBytes looks only at the next entry: keys given for 20 ms
  // after some at 50 ms arrive at 50 ms.
  if (!backend.script.empty() && backend.script.back().atMicros > at) at = backend.script.back().atMicros;
  for (char c : bytes) backend.script.push_back({at, static_cast<Byte>(c)});
}

void AddKeys(std::string_view bytes) { AddKeys(0, bytes); }

void AddBreak(long long atMillis) {
  long long at = atMillis * 1000;
  if (!backend.script.empty() && backend.script.back().atMicros > at) at = backend.script.back().atMicros;
  backend.script.push_back({at, 0, true});
}

long long NowMillis() { return backend.now / 1000; }
const std::vector<ToneEvent>& Tones() { return sound.tones; }
void ClearTones() { sound.tones.clear(); }

std::string PrinterBytes() {
  std::string all;
  for (const std::string& write : printer.writes) all += write;
  return all;
}

int PrinterJobs() { return printer.jobs; }

void FailPrinter(std::string_view reason, int afterWrites) {
  // An empty failure means a working printer, so an empty reason is replaced by a text.
  printer.failure = reason.empty() ? "the printer failed" : reason;
  printer.failAfterWrites = afterWrites;
}

int PresentCount() { return backend.presents; }

}  // namespace console::headless
