#pragma once
// Program-wide state shared by every key loop and screen: the last key, the sound flag,
// the menu choice and the scratch line.
#include <cstdint>

#include "console/short_text.h"

namespace toolkit {

// The one byte that holds the key last read. NoKey ("~") means no key is pending.
constexpr console::Byte NoKey = 126;
extern console::Byte lastKey;

// The sound cues play only while this is on.
extern bool soundOn;

// The selected menu entry, 1-based; kept from one visit of the menu to the next.
extern int16_t menuChoice;

// Scratch line for the lines of book.cfg and the lines sent to the printer.
extern console::ShortText<70> workLine;

// Throws away every key waiting: while KeyWaiting, lastKey = ReadKey.
void DiscardWaitingKeys();

// Gives the toolkit's state its start values: the colours, sound on, menu choice 1,
// lastKey NoKey.
void SetToolkitStartValues();

}  // namespace toolkit
