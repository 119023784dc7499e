#include "toolkit/shadow_box.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/double_frame.h"

namespace toolkit {

namespace {

constexpr console::Byte FullBlock = 219;

void WriteRepeated(console::Byte c, int count) {
  for (int k = 0; k < count; ++k) console::WriteChar(c);
}

}  // namespace

void DrawShadowBox(int x, int y, int w, int h) {
  console::SetTextColour(frameFore);
  console::SetBackground(statusBack);
  // Blanks the frame's area but its right column, which the frame glyphs fill below.
  console::SetWindow(x, y, x + w + 2, y + h + 1);
  console::ClearWindow();
  console::SetWindow(1, 1, console::ScreenColumns, console::ScreenRows);

  DrawDoubleFrame(x, y, x + w + 3, y + h + 1);

  // A full block in colour 0 covers its whole cell: the shadow is black on any background.
  console::SetTextColour(0);
  for (int k = 1; k <= h + 2; ++k) {
    console::MoveCursor(x - 1, y + k);
    console::WriteChar(FullBlock);
  }
  console::MoveCursor(x - 1, y + h + 2);
  WriteRepeated(FullBlock, w + 4);

  // The window reaches over the right frame column, so an entry of w + 2 characters
  // written on its last row leaves the cursor on the frame instead of scrolling.
  console::SetWindow(x + 1, y + 1, x + w + 3, y + h);
  console::SetTextColour(statusFore);
}

void EnterBox(int x, int y, int w, int h) { console::SetWindow(x + 2, y + 1, x + w + 1, y + h); }

void WriteCentredInBox(int row, std::string_view text) {
  console::ShortText<255> line;
  console::SetText(line, text);
  int left, top, right, bottom;
  console::WindowBounds(left, top, right, bottom);
  // One less than the window's width, so the cursor ends in the last column and nothing wraps.
  const int width = right - left;
  while (line.length < width) {
    console::AppendChar(line, ' ');
    if (line.length < width) console::PrependChar(line, ' ');
  }
  console::MoveCursor(1, row);
  console::WriteText(line);
}

}  // namespace toolkit
