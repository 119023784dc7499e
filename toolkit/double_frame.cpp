/*
 * Draws a box outline cell by cell: the top row, both sides of each row between, then the bottom
 * row. It relies on the colours and window already set, and moves the cursor.
 */
#include "toolkit/double_frame.h"

#include "console/console.h"

namespace toolkit {

namespace {

constexpr console::Byte TopLeft = 201;
constexpr console::Byte TopRight = 187;
constexpr console::Byte BottomLeft = 200;
constexpr console::Byte BottomRight = 188;
constexpr console::Byte Horizontal = 205;
constexpr console::Byte Vertical = 186;

// Each write moves the cursor on, so the closing corner needs no move of its own: columns 5 to 8
// get a corner, two bars and a corner.
void DrawFrameRow(int left, int right, int row, console::Byte first, console::Byte last) {
  console::MoveCursor(left, row);
  console::WriteChar(first);
  for (int column = left + 1; column < right; ++column) console::WriteChar(Horizontal);
  console::WriteChar(last);
}

}  // namespace

void DrawDoubleFrame(int left, int top, int right, int bottom) {
  DrawFrameRow(left, right, top, TopLeft, TopRight);
  for (int row = top + 1; row < bottom; ++row) {
    console::MoveCursor(left, row);
    console::WriteChar(Vertical);
    console::MoveCursor(right, row);
    console::WriteChar(Vertical);
  }
  DrawFrameRow(left, right, bottom, BottomLeft, BottomRight);
}

}  // namespace toolkit
