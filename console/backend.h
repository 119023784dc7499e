#pragma once
// The small interface behind which the console's platforms sit: the real terminal and
// the headless backend of the tests. One is installed at start-up; before that a null
// backend stands in, so nothing ever asks whether there is a console.
#include <signal.h>

#include <string_view>

#include "console/console.h"
#include "console/screen/short_text.h"

namespace console {

struct ScreenModel;

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the screen model; called whenever the program is about to wait.
  virtual void Present(const ScreenModel& model) = 0;
  // Delivers decoded PC key bytes (an extended key as 0 and its scan code) into out.
  // With wait set, blocks until at least one byte came or a signal arrived.
  // Returns the number of bytes written (at most room).
  virtual int ReadKeyBytes(Byte* out, int room, bool wait) = 0;
  // The monotonic clock, in microseconds.
  virtual long long NowMicros() = 0;
  // Sleeps until the clock reads deadline (returns early if a signal arrived).
  virtual void SleepUntil(long long deadlineMicros) = 0;
  // Waits until key bytes may have come, a signal arrived or the clock reads deadline;
  // ReadKeyBytes tells what came.
  virtual void WaitForKeyUntil(long long deadlineMicros) = 0;
  // Gives the terminal back as it was found. Safe to call more than once.
  virtual void Restore() = 0;
  // Ends the process with status, after Restore. Headless throws instead.
  [[noreturn]] virtual void Exit(int status) = 0;
};

// The sound output: tone changes stamped with the monotonic clock; hertz 0 is silence.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void Tone(long long atMicros, int hertz) = 0;
  // Whether the tones reach anything: false for the output that drops them.
  virtual bool Heard() const { return true; }
  // Plays out what was queued and releases the device; called at exit, in short time
  // after a break. A second call does nothing.
  virtual void Close() = 0;
};

// The printer output: one job per print command, filled with the bytes of each printed
// line (CR LF included) and handed over at its end. Each step returns false when the
// printer failed, with the reason in fault; the caller then calls AbandonJob. A step
// that waits for the printer gives up when a break is requested.
class PrinterOutput {
 public:
  virtual ~PrinterOutput() = default;
  // source is the file the job is read from: a printer that is that very file refuses
  // the job, which would otherwise grow the file as it is read.
  virtual bool StartJob(const TextFile& source, PrinterFault& fault) = 0;
  virtual bool Write(std::string_view bytes, PrinterFault& fault) = 0;
  virtual bool FinishJob(PrinterFault& fault) = 0;
  // Throws away what was started of the job after a failed step.
  virtual void AbandonJob() = 0;
};

void InstallBackend(ConsoleBackend* installed);
void InstallSoundOutput(SoundOutput* installed);
void InstallPrinterOutput(PrinterOutput* installed);
ConsoleBackend& Backend();
SoundOutput& Sound();
PrinterOutput& PrinterDevice();

// Ends the process through the installed backend's Exit.
[[noreturn]] void EndProcess(int status);

// Set from signal handlers (SIGINT, SIGTERM, SIGHUP, SIGQUIT): the break key's stand-in.
extern volatile sig_atomic_t breakRequested;
// Ends the program with status 255 if a break was requested; called at every key read,
// pause and console write.
void CheckBreak();

// Empties the key buffer and forgets any pending pause chain (the headless console
// starts with it).
void ResetKeyboard();
// Forgets the line typed before, which Ctrl-D and Ctrl-F bring back (the headless
// console starts with it too, as a new run of the reader would).
void ForgetTypedLine();

}  // namespace console
