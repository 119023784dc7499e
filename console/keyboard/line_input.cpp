// ReadLineInput: a line typed at the cursor with the PC's editing keys.
#include <cstring>

#include "console/backend.h"
#include "console/console.h"
#include "console/pc_keys.h"
#include "console/screen/screen_model.h"

namespace console {

namespace {

using namespace keys;

constexpr int LineInputLimit = 126;
Byte previousLine[LineInputLimit];  // the line typed before, for Ctrl-D and Ctrl-F
int previousLength = 0;

// Blanks the echo of the last character. A long line wraps, so the cursor goes back over
// the start of a row to the end of the one above, which the control 8 never does.
void EraseLastCharacter(int& length) {
  if (length == 0) return;
  --length;
  ScreenModel& s = screen;
  if (s.cursorColumn > s.windowLeft) {
    --s.cursorColumn;
  } else if (s.cursorRow > s.windowTop) {
    --s.cursorRow;
    s.cursorColumn = s.windowRight;
  } else {
    return;  // the character scrolled out of the window
  }
  s.cells[s.cursorRow - 1][s.cursorColumn - 1] = ScreenCell{' ', s.attribute};
}

void TypeCharacter(Byte* line, int& length, Byte c) {
  if (length >= LineInputLimit) return;
  line[length++] = c;
  WriteChar(c);
}

}  // namespace

void ForgetTypedLine() { previousLength = 0; }

int ReadLineInput(Byte* text, int capacity) {
  Byte line[LineInputLimit];
  int length = 0;
  while (true) {
    Byte key = ReadKey();
    switch (key) {
      case Enter: {
        WriteChar(Enter);
        WriteChar(10);
        std::memcpy(previousLine, line, static_cast<size_t>(length));
        previousLength = length;
        int kept = length < capacity ? length : capacity > 0 ? capacity : 0;
        std::memcpy(text, line, static_cast<size_t>(kept));
        return kept;
      }
      case Backspace:
      case CtrlS:
        EraseLastCharacter(length);
        break;
      case Escape:
      case CtrlA:
        while (length > 0) EraseLastCharacter(length);
        break;
      case CtrlD:  // one more character of the line typed before
        if (length < previousLength) TypeCharacter(line, length, previousLine[length]);
        break;
      case CtrlF:  // the rest of the line typed before
        while (length < previousLength) TypeCharacter(line, length, previousLine[length]);
        break;
      default:
        // Other control bytes are ignored, the 0 of an extended key among them, so its
        // scan code arrives next as an ordinary character.
        if (key >= 32) TypeCharacter(line, length, key);
    }
  }
}

}  // namespace console
