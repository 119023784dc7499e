#pragma once
// Blinking drawn by the reader itself, for terminals that do not blink text as the PC
// did (terminal_identity.h names them; and an entry without a blink string): the cells
// with the blink bit are drawn
// blank in the second half of each blink period, at the PC's rate, and the rows that
// hold them are drawn again at each turn. Elsewhere the terminal's blink shows them.
#include "console/screen/screen_model.h"
#include "console/terminal/terminal_state.h"

namespace console {

// Whether the terminal blinks text as the PC did: not when its entry has no blink string
// (nullptr), nor in an emulator that shows blinking text otherwise.
bool TerminalBlinks(const char* blinkString, Emulator emulator);

// Decides from the terminal in use, once the terminal library has its entry.
void ChooseBlinkDrawing();
// Whether the reader draws the blinking itself.
bool ReaderBlinks();
void SetReaderBlinks(bool on);

// Starts a drawing of model at nowMicros in the blink phase of that time.
void BeginBlinkDrawing(const ScreenModel& model, long long nowMicros);
// In the drawing begun: whether a cell with this attribute is drawn blank, and whether a
// row is to be drawn again whatever changed in it, as its blinking cells turn.
bool BlinkBlanks(Byte attribute);
bool BlinkRedrawsRow(const ScreenCell* row);
// The terminal shows nothing that the reader blinks (the small-window notice is up).
void ForgetBlinkDrawing();

// The earlier of deadlineMicros (-1: none) and the next turn of the cells the reader
// blinks on the terminal, when there are any: a wait ends then, to draw them again.
long long UntilBlinkTurn(long long deadlineMicros);
// Whether the cells that the reader blinks are due to turn at nowMicros.
bool BlinkTurnDue(long long nowMicros);

}  // namespace console
