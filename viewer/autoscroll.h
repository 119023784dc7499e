#pragma once
// The digit keys 1..9 make the page scroll by itself, one line at a time, at one of nine
// speeds, until another key is pressed; another digit changes the speed.
#include <cstdint>

namespace viewer {

// The length in milliseconds of one pause; each line waits ten of them.
extern int16_t scrollDelay;

// Called with a digit 1..9 in lastKey; scrolls until a key other than a digit is
// pressed and returns with lastKey NoKey.
void AutoScroll();
// Scrolls at scrollDelay until a key is waiting. Returns at once, leaving the key
// unread, when one comes during a pause; reads it into lastKey (an extended key whole,
// as its scan code) when it was already waiting at the top of the loop.
void AutoScrollRun();

}  // namespace viewer
