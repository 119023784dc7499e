#pragma once
// The PC's key bytes, as ReadKey gives them: a plain key is its byte; an extended key is
// ExtendedKey followed by its scan code. The terminal's key decoder produces them and
// every key loop tests for them, under these names (with using namespace console::keys).
#include "console/screen/short_text.h"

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
// Alt with Esc, Backspace, Enter and Tab, and Ctrl with Tab.
constexpr Byte ScanAltEscape = 1, ScanAltBackspace = 14, ScanAltEnter = 28, ScanAltTab = 165, ScanCtrlTab = 148;
constexpr Byte ScanF1 = 59, ScanF2 = 60, ScanF3 = 61, ScanF4 = 62, ScanF5 = 63, ScanF6 = 64, ScanF7 = 65,
               ScanF8 = 66, ScanF9 = 67, ScanF10 = 68;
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

// Alt with a letter, a digit or a sign gives the scan code of its key, counted along the
// rows of the PC keyboard.
constexpr Byte ScanAltQ = 16, ScanAltW = 17, ScanAltE = 18, ScanAltR = 19, ScanAltT = 20, ScanAltY = 21,
               ScanAltU = 22, ScanAltI = 23, ScanAltO = 24, ScanAltP = 25;
constexpr Byte ScanAltLeftBracket = 26, ScanAltRightBracket = 27;
constexpr Byte ScanAltA = 30, ScanAltS = 31, ScanAltD = 32, ScanAltF = 33, ScanAltG = 34, ScanAltH = 35,
               ScanAltJ = 36, ScanAltK = 37, ScanAltL = 38;
constexpr Byte ScanAltSemicolon = 39, ScanAltApostrophe = 40, ScanAltBackquote = 41, ScanAltBackslash = 43;
constexpr Byte ScanAltZ = 44, ScanAltX = 45, ScanAltC = 46, ScanAltV = 47, ScanAltB = 48, ScanAltN = 49,
               ScanAltM = 50;
constexpr Byte ScanAltComma = 51, ScanAltPeriod = 52, ScanAltSlash = 53;
constexpr Byte ScanAlt1 = 120;  // Alt+1..Alt+9 are ScanAlt1..ScanAlt1 + 8
constexpr Byte ScanAlt0 = 129, ScanAltMinus = 130, ScanAltEquals = 131;

// The function keys with Shift, Ctrl and Alt: F1..F10 count up from the first of each.
constexpr Byte ScanShiftF1 = 84, ScanCtrlF1 = 94, ScanAltF1 = 104, ScanAltF9 = 112;
constexpr Byte ScanShiftF11 = 135, ScanShiftF12 = 136, ScanCtrlF11 = 137, ScanCtrlF12 = 138, ScanAltF11 = 139,
               ScanAltF12 = 140;

// The cursor keys with Ctrl and with Alt (with Shift they give their own codes).
constexpr Byte ScanCtrlLeft = 115, ScanCtrlRight = 116, ScanCtrlEnd = 117, ScanCtrlPageDown = 118,
               ScanCtrlHome = 119, ScanCtrlPageUp = 132, ScanCtrlUp = 141, ScanCtrlDown = 145,
               ScanCtrlInsert = 146, ScanCtrlDelete = 147;
constexpr Byte ScanAltHome = 151, ScanAltUp = 152, ScanAltPageUp = 153, ScanAltLeft = 155, ScanAltRight = 157,
               ScanAltEnd = 159, ScanAltDown = 160, ScanAltPageDown = 161, ScanAltInsert = 162,
               ScanAltDelete = 163;

}  // namespace console::keys
