#pragma once
// The double-line frame of every box and screen: corners and sides in code page 437's
// double-line glyphs, drawn in the colours set now. The inside is left as it is.
namespace toolkit {

// Frames columns left..right and rows top..bottom. Pre: the window is the whole screen
// and bottom is above row 25, so the last corner never scrolls the screen.
void DrawDoubleFrame(int left, int top, int right, int bottom);

}  // namespace toolkit
