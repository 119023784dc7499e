#pragma once
// The program-wide colour scheme, in numbers of the 16-colour PC palette, and the three
// routines that switch the console to one of its colour pairs.
#include <cstdint>

namespace toolkit {

extern int16_t textFore;    // body text of the reading page and full screens
extern int16_t textBack;    // its background
extern int16_t statusFore;  // status line, boxes and menu entries
extern int16_t statusBack;  // their background
extern int16_t frameFore;   // box frames

// A colour stepped past either end of the palette comes round at the other end.
int16_t WrapColour(int16_t colour);

// textFore on textBack, and the whole screen as the window.
void UseTextColours();
// statusFore on statusBack; the window is unchanged.
void UseStatusColours();
// statusBack on statusFore; the window is unchanged.
void UseHighlightColours();

}  // namespace toolkit
