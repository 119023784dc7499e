// Any key bytes typed into ReadLineInput: the text never passes its capacity and the
// cursor never leaves the window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/headless/headless_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::headless::Start();
  // A box-sized window like the search question's, so wrapping and scrolling happen.
  console::SetWindow(12, 6, 71, 7);
  console::MoveCursor(1, 2);
  console::headless::AddKeys(0, std::string_view(reinterpret_cast<const char*>(data), size));
  console::ShortText<70> text;
  try {
    while (true) {
      console::ReadLineInput(text);
      if (text.length < 0 || text.length > 70) std::abort();
    }
  } catch (const console::headless::ScriptExhausted&) {
  }
  if (console::CursorRow() < 1 || console::CursorRow() > 2) std::abort();
  if (console::CursorColumn() < 1 || console::CursorColumn() > 60) std::abort();
  return 0;
}
