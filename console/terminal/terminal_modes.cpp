#include "console/terminal/terminal_modes.h"

#include <curses.h>
#include <term.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

TerminalModeBytes& chosen = terminalPlatform.modes;
constexpr int ModesWaitMillis = 100;

// xterm's "meta sends Escape": saved, set, and at the end restored as it was.
constexpr const char* AltAsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* AltAsEscapeOff = "\x1b[?1036r";

bool XtermLike(const char* terminalType) {
  return terminalType != nullptr && std::strncmp(terminalType, "xterm", 5) == 0;
}

// A string with padding ($<..>) is left out: the bytes go out as they are.
bool Usable(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && std::strstr(value, "$<") == nullptr;
}

// Appends a pair of strings, both or neither.
void AddPair(TerminalModeBytes& modes, const char* on, const char* off) {
  if (!Usable(on) || !Usable(off)) return;
  size_t enterLength = std::strlen(modes.enter);
  size_t leaveLength = std::strlen(modes.leave);
  if (enterLength + std::strlen(on) >= TerminalModeBytes::Capacity ||
      leaveLength + std::strlen(off) >= TerminalModeBytes::Capacity)
    return;
  std::strcat(modes.enter, on);
  // What was switched on last is put back first.
  char leave[TerminalModeBytes::Capacity];
  std::strcpy(leave, off);
  std::strcat(leave, modes.leave);
  std::strcpy(modes.leave, leave);
}

}  // namespace

void ComposeTerminalModes(const char* keypadOn, const char* keypadOff, const char* terminalType, bool setPalette,
                          const char* foundPalette, TerminalModeBytes& modes) {
  modes = TerminalModeBytes{};
  if (setPalette) {
    char palette[TerminalModeBytes::Capacity];
    ComposePaletteSetting(palette, sizeof palette);
    // A terminal without OSC 104 (urxvt) takes the entries it gave back one by one.
    char back[TerminalModeBytes::Capacity];
    int length = std::snprintf(back, sizeof back, "%s%s", PaletteReset, foundPalette);
    if (palette[0] != '\0' && length > 0 && static_cast<size_t>(length) < sizeof back) AddPair(modes, palette, back);
  }
  AddPair(modes, keypadOn, keypadOff);
  if (XtermLike(terminalType)) AddPair(modes, AltAsEscapeOn, AltAsEscapeOff);
}

void ChooseTerminalModes(const char* foundPalette) {
  ComposeTerminalModes(tigetstr("smkx"), tigetstr("rmkx"), std::getenv("TERM"), PaletteSet(std::getenv("FOLIO_COLOURS")),
                       foundPalette, chosen);
}

const char* TerminalModesOn() { return chosen.enter; }
const char* TerminalModesOff() { return chosen.leave; }

// Straight to the terminal, not through the library's output: its putp writes to the
// standard output stream. How long they wait for a terminal that takes nothing is
// bounded, so that a break still ends the program within a second.
void SendTerminalModes(const char* bytes) { WriteToTerminalNow(bytes, std::strlen(bytes), ModesWaitMillis); }

}  // namespace console
