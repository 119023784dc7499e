/*
 * Blinks text by the clock. BeginBlinkDrawing sets the phase for one drawing, and BlinkBlanks and
 * BlinkRedrawsRow answer from that stored phase, so it has to run before them. UntilBlinkTurn and
 * BlinkTurnDue use the turn time it leaves to schedule the next drawing.
 */
#include "console/terminal/drawn_blink.h"

#include <curses.h>
#include <term.h>

#include "console/screen/presenting.h"
#include "console/terminal/terminal_identity.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

constexpr Byte BlinkBit = 0x80;

BlinkDrawing& blink = terminalPlatform.blink;

bool HasBlinkingCells(const ScreenModel& model) {
  for (const auto& row : model.cells)
    for (const ScreenCell& cell : row)
      if (cell.attribute & BlinkBit) return true;
  return false;
}

}  // namespace

bool TerminalBlinks(const char* blinkString, Emulator emulator) {
  // tigetstr returns (char*)-1 for a name that is no string capability, so that pointer must not
  // be read.
  if (blinkString == nullptr || blinkString == reinterpret_cast<const char*>(-1) || *blinkString == '\0') return false;
  return EmulatorBlinks(emulator);
}

void ChooseBlinkDrawing() { SetReaderBlinks(!TerminalBlinks(tigetstr("blink"), EmulatorInUse())); }

bool ReaderBlinks() { return blink.readerBlinks; }

void SetReaderBlinks(bool on) {
  blink.readerBlinks = on;
  ForgetBlinkDrawing();
}

void BeginBlinkDrawing(const ScreenModel& model, long long nowMicros) {
  if (!blink.readerBlinks) return;
  // Half periods are counted from the clock's zero and odd ones are hidden: in number 5 the cells
  // are blank until 6 * BlinkHalfPeriodMicros.
  long long period = nowMicros / BlinkHalfPeriodMicros;
  bool hidden = period % 2 == 1;
  // Compares with the previous drawing, so it must come before hiddenPhase and blinkingDrawn are
  // overwritten below.
  blink.phaseTurned = blink.blinkingDrawn && hidden != blink.hiddenPhase;
  blink.hiddenPhase = hidden;
  blink.blinkingDrawn = HasBlinkingCells(model);
  blink.nextTurnMicros = (period + 1) * BlinkHalfPeriodMicros;
}

bool BlinkBlanks(Byte attribute) { return blink.readerBlinks && blink.hiddenPhase && (attribute & BlinkBit); }

bool BlinkRedrawsRow(const ScreenCell* row) {
  if (!blink.phaseTurned) return false;
  for (int column = 0; column < ScreenColumns; ++column)
    if (row[column].attribute & BlinkBit) return true;
  return false;
}

void ForgetBlinkDrawing() {
  blink.blinkingDrawn = false;
  blink.phaseTurned = false;
}

long long UntilBlinkTurn(long long deadlineMicros) {
  if (!blink.readerBlinks || !blink.blinkingDrawn) return deadlineMicros;
  return deadlineMicros < 0 || blink.nextTurnMicros < deadlineMicros ? blink.nextTurnMicros : deadlineMicros;
}

bool BlinkTurnDue(long long nowMicros) { return blink.readerBlinks && blink.blinkingDrawn && nowMicros >= blink.nextTurnMicros; }

}  // namespace console
