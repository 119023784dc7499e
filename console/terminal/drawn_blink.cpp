#include "console/terminal/drawn_blink.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

#include "console/screen/presenting.h"

namespace console {

namespace {

constexpr Byte BlinkBit = 0x80;

bool readerBlinks = false;
bool hiddenPhase = false;      // the phase of the drawing begun: blinking cells blank
bool phaseTurned = false;      // that phase differs from the one drawn before
bool blinkingDrawn = false;    // the terminal shows cells that the reader blinks
long long nextTurnMicros = 0;  // when they turn next

bool StartsWith(const char* text, const char* start) {
  return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

bool HasBlinkingCells(const ScreenModel& model) {
  for (const auto& row : model.cells)
    for (const ScreenCell& cell : row)
      if (cell.attribute & BlinkBit) return true;
  return false;
}

// Whether an environment variable is set to something.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool TerminalBlinks(const char* blinkString, const char* terminalType, bool inKittyOrAlacritty) {
  if (blinkString == nullptr || blinkString == reinterpret_cast<const char*>(-1) || *blinkString == '\0') return false;
  if (StartsWith(terminalType, "xterm-kitty") || StartsWith(terminalType, "alacritty")) return false;
  return !inKittyOrAlacritty;
}

void ChooseBlinkDrawing() {
  bool inKittyOrAlacritty = Set("KITTY_WINDOW_ID") || Set("ALACRITTY_WINDOW_ID");
  SetReaderBlinks(!TerminalBlinks(tigetstr("blink"), std::getenv("TERM"), inKittyOrAlacritty));
}

bool ReaderBlinks() { return readerBlinks; }

void SetReaderBlinks(bool on) {
  readerBlinks = on;
  ForgetBlinkDrawing();
}

void BeginBlinkDrawing(const ScreenModel& model, long long nowMicros) {
  if (!readerBlinks) return;
  long long period = nowMicros / BlinkHalfPeriodMicros;
  bool hidden = period % 2 == 1;
  phaseTurned = blinkingDrawn && hidden != hiddenPhase;
  hiddenPhase = hidden;
  blinkingDrawn = HasBlinkingCells(model);
  nextTurnMicros = (period + 1) * BlinkHalfPeriodMicros;
}

bool BlinkBlanks(Byte attribute) { return readerBlinks && hiddenPhase && (attribute & BlinkBit); }

bool BlinkRedrawsRow(const ScreenCell* row) {
  if (!phaseTurned) return false;
  for (int column = 0; column < ScreenColumns; ++column)
    if (row[column].attribute & BlinkBit) return true;
  return false;
}

void ForgetBlinkDrawing() {
  blinkingDrawn = false;
  phaseTurned = false;
}

long long UntilBlinkTurn(long long deadlineMicros) {
  if (!readerBlinks || !blinkingDrawn) return deadlineMicros;
  return deadlineMicros < 0 || nextTurnMicros < deadlineMicros ? nextTurnMicros : deadlineMicros;
}

bool BlinkTurnDue(long long nowMicros) { return readerBlinks && blinkingDrawn && nowMicros >= nextTurnMicros; }

}  // namespace console
