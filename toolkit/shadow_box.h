#pragma once
// Double-line framed boxes with a solid shadow, the window inside them and centred lines.
#include <string_view>

namespace toolkit {

// Draws the cleared box (frame columns x..x+w+3, rows y..y+h+1) with its shadow and
// leaves the window (x+1, y+1, x+w+3, y+h) in statusFore on statusBack.
void DrawShadowBox(int x, int y, int w, int h);
// Sets the box's text window (x+2, y+1, x+w+1, y+h); colours unchanged.
void EnterBox(int x, int y, int w, int h);
// Writes text (up to 255 characters) centred on the given row of the current window.
void WriteCentredInBox(int row, std::string_view text);

}  // namespace toolkit
