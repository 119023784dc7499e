/*
 * Keeps one note and two steps in static variables until an exit path takes them, clearing each so
 * that it is used once.
 */
#include "console/system/exit_steps.h"

#include <cstring>

#include "console/console.h"
#include "console/system/standard_streams.h"

namespace console {

namespace {

char note[ExitNoteCapacity];
int noteLength = 0;
BreakStep breakStep = nullptr;
QuitStep quitStep = nullptr;

}  // namespace

void SetExitNote(std::string_view text) {
  // No terminator is stored, so noteLength alone bounds the text; 5000 bytes are cut to 4400.
  noteLength = text.size() < sizeof note ? static_cast<int>(text.size()) : static_cast<int>(sizeof note);
  if (noteLength > 0) std::memcpy(note, text.data(), static_cast<size_t>(noteLength));
}

void SetBreakStep(BreakStep step) { breakStep = step; }

void SetQuitStep(QuitStep step) { quitStep = step; }

void WriteExitNote() {
  if (noteLength == 0) return;
  WriteStandardError({note, static_cast<size_t>(noteLength)});
  noteLength = 0;
}

void RunBreakStep() {
  BreakStep step = breakStep;
  // Cleared before the call, so a break step that leads back here does not run again.
  breakStep = nullptr;
  if (step != nullptr) step();
}

void QuitThroughProgram() {
  QuitStep step = quitStep;
  quitStep = nullptr;
  if (step != nullptr) step();
  // Reached without a step, and also if the step returns.
  ExitProgram(0);
}

}  // namespace console
