#pragma once
// Drawing the screen model into the terminal library's screen: the 80 x 25 cells with
// the cursor where the model has it, centred in a larger terminal, or, in a terminal
// smaller than that, a plain notice asking for a larger window. Only what changed since
// the last drawing is converted. The caller pushes the update.
#include "console/screen/screen_model.h"

namespace console {

// How the glyphs are drawn, chosen once the terminal library has started: as their
// Unicode characters under a UTF-8 character type, otherwise as the plain stand-ins of
// plain_glyphs.h, with the terminal's line-drawing set for box parts where it has one.
void ChooseGlyphs(bool unicode);

// Whether the terminal is smaller than the screen, so that DrawScreen shows the notice.
bool TerminalTooSmall();

// Returns whether anything was drawn: false when the terminal already shows the model.
bool DrawScreen(const ScreenModel& model);
// The terminal's screen was erased (a resize): the next drawing draws every row.
void ForgetDrawnScreen();

}  // namespace console
