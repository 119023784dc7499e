// Drawing into the screen model: the window, the cursor, the colours and the writing
// of characters with the PC's four controls.
#include "console/backend.h"
#include "console/console.h"
#include "console/screen/screen_model.h"

namespace console {

namespace {

// Copies from the top row down, so that no row is overwritten before it has moved up; cells
// outside the window stay. The freed bottom row takes the current attribute, background included.
// In a one-row window nothing is copied and the row is just blanked.
void ScrollWindowUp() {
  ScreenModel& s = screen;
  for (int row = s.windowTop; row < s.windowBottom; ++row)
    for (int column = s.windowLeft; column <= s.windowRight; ++column)
      s.cells[row - 1][column - 1] = s.cells[row][column - 1];
  for (int column = s.windowLeft; column <= s.windowRight; ++column)
    s.cells[s.windowBottom - 1][column - 1] = ScreenCell{' ', s.attribute};
}

// Keeps the column, so a new line needs 13 as well as 10.
void LineFeed() {
  if (screen.cursorRow < screen.windowBottom)
    ++screen.cursorRow;
  else
    ScrollWindowUp();
}

void PutGlyph(Byte c) {
  ScreenModel& s = screen;
  s.cells[s.cursorRow - 1][s.cursorColumn - 1] = ScreenCell{c, s.attribute};
  // Wraps at once, not at the next character: a glyph put in the window's bottom right cell
  // already scrolls the window.
  if (++s.cursorColumn > s.windowRight) {
    s.cursorColumn = s.windowLeft;
    LineFeed();
  }
}

void PutChar(Byte c) {
  ScreenModel& s = screen;
  switch (c) {
    case 7:  // bell: shows nothing and moves nothing; the speaker belongs to the sound cues
      return;
    case 8:
      if (s.cursorColumn > s.windowLeft) --s.cursorColumn;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      s.cursorColumn = s.windowLeft;
      return;
    default:
      PutGlyph(c);
  }
}

}  // namespace

void SetWindow(int x1, int y1, int x2, int y2) {
  // Bad bounds change nothing, which keeps the cursor inside the window, as PutGlyph and LineFeed
  // rely on.
  if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
  screen.windowLeft = x1;
  screen.windowTop = y1;
  screen.windowRight = x2;
  screen.windowBottom = y2;
  screen.cursorColumn = x1;
  screen.cursorRow = y1;
}

void WindowBounds(int& x1, int& y1, int& x2, int& y2) {
  x1 = screen.windowLeft;
  y1 = screen.windowTop;
  x2 = screen.windowRight;
  y2 = screen.windowBottom;
}

void ClearWindow() {
  CheckBreak();
  ScreenModel& s = screen;
  for (int row = s.windowTop; row <= s.windowBottom; ++row)
    for (int column = s.windowLeft; column <= s.windowRight; ++column)
      s.cells[row - 1][column - 1] = ScreenCell{' ', s.attribute};
  s.cursorColumn = s.windowLeft;
  s.cursorRow = s.windowTop;
}

void MoveCursor(int column, int row) {
  int x = screen.windowLeft + column - 1;
  int y = screen.windowTop + row - 1;
  if (column < 1 || row < 1 || x > screen.windowRight || y > screen.windowBottom) return;
  screen.cursorColumn = x;
  screen.cursorRow = y;
}

int CursorRow() { return screen.cursorRow - screen.windowTop + 1; }

int CursorColumn() { return screen.cursorColumn - screen.windowLeft + 1; }

// Any colour of 16 or more blinks, not only 16..255: callers add 128 to a colour.
void SetTextColour(int colour) {
  Byte blink = colour >= 16 ? 0x80 : 0;
  // Keeps the background bits. On background 1, colour 142 (14 + 128) gives 0x10 | 0x0E | 0x80 =
  // 0x9E.
  screen.attribute = static_cast<Byte>((screen.attribute & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(int colour) {
  // Keeps the text colour and the blink bit. Only three bits fit, so colour 9 becomes 1.
  screen.attribute = static_cast<Byte>((screen.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void WriteChar(Byte c) {
  CheckBreak();
  PutChar(c);
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (char c : text) PutChar(static_cast<Byte>(c));
}

// Goes past PutChar, so codes 7, 8, 10 and 13 are drawn as pictures instead of obeyed.
void WriteGlyphs(std::string_view text) {
  CheckBreak();
  for (char c : text) PutGlyph(static_cast<Byte>(c));
}

// A text that just fills the row has already wrapped, so the line feed then leaves an empty row
// below it.
void WriteLine(std::string_view text) {
  WriteText(text);
  PutChar(13);
  PutChar(10);
}

}  // namespace console
