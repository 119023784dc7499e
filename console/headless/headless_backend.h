#pragma once
// The headless console for tests: a virtual clock, scripted key bytes arriving at given
// times, tones and printer bytes recorded with their times. Pause moves the clock
// instead of sleeping; ExitProgram throws ProgramEnded with its status.
#include <string>
#include <string_view>
#include <vector>

namespace console::headless {

struct ProgramEnded {
  int status;
};
// Thrown by ReadKey when the script has no key left, so a test never hangs.
struct ScriptExhausted {};

struct ToneEvent {
  long long atMillis;  // virtual time of the change, in whole milliseconds
  long long atMicros;  // the same, exactly
  int hertz;           // 0 when the tone was switched off
};

// Installs the headless console: blank screen, clock at 0, no keys, nothing recorded.
void Start();
// Key bytes that arrive at the given virtual time (milliseconds), in order.
void AddKeys(long long atMillis, std::string_view bytes);
// Key bytes that arrive now (or when the clock reaches the last scripted time).
void AddKeys(std::string_view bytes);
// A break signal (the stand-in of Ctrl-Break) that arrives at the given virtual time,
// after the keys scripted before it.
void AddBreak(long long atMillis);
long long NowMillis();
const std::vector<ToneEvent>& Tones();
void ClearTones();
// What the printer received: the writes of the jobs handed over, in order.
std::string PrinterBytes();
// Print jobs handed over so far.
int PrinterJobs();
// Makes every later job fail with reason: at its start when afterWrites is 0, else at
// the write that follows afterWrites writes. Start makes the printer work again.
void FailPrinter(std::string_view reason, int afterWrites = 0);
// How often the screen model was presented (the terminal would have been updated).
int PresentCount();

}  // namespace console::headless
