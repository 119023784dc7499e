#pragma once
// The key strings of the terminal's terminfo entry, as a table for the key decoder: the
// function keys kf1..kf63, the cursor and editing keys with and without Shift, Shift+Tab
// and the keypad's Enter. With them the decoder reads what this terminal sends, where
// the built-in sequences would mistake it (st's Insert, urxvt's Shift+F1).
#include "console/terminal/key_decoder.h"

namespace console {

// One string capability of an entry: its name and its value.
struct TerminfoString {
  const char* name;
  const char* value;
};

// Builds the table from an entry's strings; those that name no key are passed over, and
// so are key strings that do not start with Esc (they are plain keys), that have a
// second Esc (Alt before a key), or that are longer than a key string holds.
// The function keys are counted as xterm's entries count them: kf1..kf12, then the same
// twelve with Shift (kf13..kf24), Ctrl, Ctrl+Shift, Alt and Alt+Shift. An entry that ends
// at kf20 and gives kf13 no modifier counts them as the VT220 did, F11..F20 standing for
// Shift with F1..F10, which is what those terminals (rxvt, the Linux console) send for
// them.
void BuildKeyStringTable(const TerminfoString* strings, int count, KeyStringTable& table);

// The same from the entry of the terminal in use; once the terminal library has it.
void ReadTerminfoKeyStrings(KeyStringTable& table);

}  // namespace console
