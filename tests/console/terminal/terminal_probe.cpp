// A small program on the real console for the terminal tests. It draws a known screen:
// rows 1..4 every glyph 0..255 (64 a row), rows 6..13 the 16 text colours (letters A..P)
// on each background 0..7, row 15 blinking and steady text, row 17 its process id. Then
// it shows on row 20 the key bytes of each key press as numbers: "key 3: 0 72".
// 'x' ends it through ExitProgram(0), 'e' through the error exit with status 5, 't' with
// an exception nobody catches, 's' with a segmentation fault.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "console/console.h"
#include "console/screen/screen_model.h"

namespace {

using console::Byte;

void DrawKnownScreen() {
  for (int code = 0; code < 256; ++code) console::screen.cells[code / 64][code % 64] = {static_cast<Byte>(code), 0x07};
  for (int background = 0; background < 8; ++background)
    for (int text = 0; text < 16; ++text)
      console::screen.cells[5 + background][text] = {static_cast<Byte>('A' + text), static_cast<Byte>(background << 4 | text)};
  console::MoveCursor(1, 15);
  console::SetTextColour(14 + 128);
  console::WriteText("BLINK");
  console::SetTextColour(14);
  console::WriteText(" STILL");
  console::SetTextColour(7);
  char line[40];
  std::snprintf(line, sizeof line, "pid %d", static_cast<int>(getpid()));
  console::MoveCursor(1, 17);
  console::WriteText(line);
}

void ShowKeyPress(int press, const Byte* keys, int count) {
  char line[81];
  int length = std::snprintf(line, sizeof line, "key %d:", press);
  for (int i = 0; i < count && length < 75; ++i) length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), " %d", keys[i]);
  console::SetWindow(1, 20, 80, 20);
  console::ClearWindow();
  console::WriteText(line);
}

}  // namespace

int main() {
  console::StartConsole();
  DrawKnownScreen();
  for (int press = 1;; ++press) {
    Byte keys[16];
    int count = 0;
    keys[count++] = console::ReadKey();
    while (count < 16 && console::KeyWaiting()) keys[count++] = console::ReadKey();
    if (count == 1 && keys[0] == 'x') console::ExitProgram(0);
    if (count == 1 && keys[0] == 'e') console::FailAndExit("reading", "probe.txt", 5);
    if (count == 1 && keys[0] == 't') throw std::runtime_error("probe failure");
    if (count == 1 && keys[0] == 's') raise(SIGSEGV);
    ShowKeyPress(press, keys, count);
  }
}
