#pragma once
// The PC's key bytes, as ReadKey gives them: a plain key is its byte; an extended key is
// ExtendedKey followed by its scan code. The terminal's key decoder produces them and
// every key loop tests for them, under these names (with using namespace console::keys).
#include "console/short_text.h"

namespace console::keys {

constexpr Byte ExtendedKey = 0;

// Control bytes.
constexpr Byte CtrlA = 1, CtrlC = 3, CtrlD = 4, CtrlE = 5, CtrlF = 6, CtrlK = 11, CtrlQ = 17, CtrlR = 18,
               CtrlS = 19, CtrlX = 24;
constexpr Byte Backspace = 8;
constexpr Byte Tab = 9;
constexpr Byte Enter = 13;
constexpr Byte Escape = 27;

// Scan codes of the extended keys. F1..F10 are ScanF1..ScanF1 + 9.
constexpr Byte ScanCtrlAt = 3;
constexpr Byte ScanShiftTab = 15;
constexpr Byte ScanF1 = 59, ScanF3 = 61, ScanF4 = 62, ScanF5 = 63, ScanF6 = 64, ScanF7 = 65, ScanF8 = 66,
               ScanF9 = 67, ScanF10 = 68;
constexpr Byte ScanHome = 71;
constexpr Byte ScanUp = 72;
constexpr Byte ScanPageUp = 73;
constexpr Byte ScanLeft = 75;
constexpr Byte ScanRight = 77;
constexpr Byte ScanEnd = 79;
constexpr Byte ScanDown = 80;
constexpr Byte ScanPageDown = 81;
constexpr Byte ScanInsert = 82;
constexpr Byte ScanDelete = 83;
constexpr Byte ScanF11 = 133;
constexpr Byte ScanF12 = 134;

}  // namespace console::keys
