// The keyboard: a buffer of PC key bytes filled by the backend, read one byte at a time.
#include "console/backend.h"
#include "console/console.h"

#include "console/screen/code_pages.h"
#include "console/screen/presenting.h"
#include "console/system/timing.h"

namespace console {

namespace {

constexpr int KeyBufferSize = 512;
Byte keyBuffer[KeyBufferSize];
int keyHead = 0;   // next byte to read
int keyCount = 0;  // bytes waiting

void FillKeyBuffer(bool wait) {
  Byte incoming[64];
  while (true) {
    int room = KeyBufferSize - keyCount;
    if (room > static_cast<int>(sizeof incoming)) room = sizeof incoming;
    int got = room > 0 ? Backend().ReadKeyBytes(incoming, room, wait) : 0;
    for (int i = 0; i < got; ++i) keyBuffer[(keyHead + keyCount++) % KeyBufferSize] = incoming[i];
    CheckBreak();
    if (keyCount > 0 || !wait) return;
  }
}

}  // namespace

void ResetKeyboard() {
  keyHead = 0;
  keyCount = 0;
  ForgetPauseChain();
}

Byte ReadKey() {
  CheckBreak();
  if (keyCount == 0) {
    PresentScreen();
    FillKeyBuffer(true);
    ForgetPauseChain();
  }
  Byte key = keyBuffer[keyHead];
  keyHead = (keyHead + 1) % KeyBufferSize;
  --keyCount;
  return key;
}

bool KeyWaiting() {
  CheckBreak();
  if (keyCount == 0) {
    PresentIfStale();
    FillKeyBuffer(false);
  }
  return keyCount > 0;
}

Byte UpperCase(Byte c) {
  if (c < 128) return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c;
  return ScreenUpper(c);
}

}  // namespace console
