#include "console/terminal/key_decoder.h"

#include <cstring>

#include "console/screen/code_pages.h"
#include "console/pc_keys.h"

namespace console {

namespace {

using namespace keys;

struct Output {
  Byte* bytes;
  int room;
  int count = 0;
};

void Emit(Output& out, Byte key) { out.bytes[out.count++] = key; }

void EmitExtended(Output& out, Byte scan) {
  Emit(out, 0);
  Emit(out, scan);
}

void ClearPending(KeyDecoder& d) { d.pendingCount = 0; }

// How long the UTF-8 character that starts with lead is, or 0 when lead starts none.
int Utf8Length(Byte lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A cursor or function key: its scan code alone, with Shift, with Ctrl and with Alt.
struct PcKey {
  Byte plain, shift, ctrl, alt;
};

constexpr PcKey upKey{ScanUp, ScanUp, ScanCtrlUp, ScanAltUp};
constexpr PcKey downKey{ScanDown, ScanDown, ScanCtrlDown, ScanAltDown};
constexpr PcKey rightKey{ScanRight, ScanRight, ScanCtrlRight, ScanAltRight};
constexpr PcKey leftKey{ScanLeft, ScanLeft, ScanCtrlLeft, ScanAltLeft};
constexpr PcKey homeKey{ScanHome, ScanHome, ScanCtrlHome, ScanAltHome};
constexpr PcKey endKey{ScanEnd, ScanEnd, ScanCtrlEnd, ScanAltEnd};
constexpr PcKey pageUpKey{ScanPageUp, ScanPageUp, ScanCtrlPageUp, ScanAltPageUp};
constexpr PcKey pageDownKey{ScanPageDown, ScanPageDown, ScanCtrlPageDown, ScanAltPageDown};
constexpr PcKey insertKey{ScanInsert, ScanInsert, ScanCtrlInsert, ScanAltInsert};
constexpr PcKey deleteKey{ScanDelete, ScanDelete, ScanCtrlDelete, ScanAltDelete};

// Pre: 1 <= n <= 12.
PcKey FunctionKey(int n) {
  if (n == 11) return {ScanF11, ScanShiftF11, ScanCtrlF11, ScanAltF11};
  if (n == 12) return {ScanF12, ScanShiftF12, ScanCtrlF12, ScanAltF12};
  int k = n - 1;
  return {static_cast<Byte>(ScanF1 + k), static_cast<Byte>(ScanShiftF1 + k), static_cast<Byte>(ScanCtrlF1 + k),
          static_cast<Byte>(ScanAltF1 + k)};
}

// With more than one modifier held, Alt counts before Ctrl and Ctrl before Shift, as
// the PC's keyboard gives them. Meta counts as Alt: on the PC keyboard they are the
// same key.
void EmitKey(Output& out, const PcKey& key, int modifiers) {
  if (modifiers & (AltHeld | MetaHeld))
    EmitExtended(out, key.alt);
  else if (modifiers & CtrlHeld)
    EmitExtended(out, key.ctrl);
  else if (modifiers & ShiftHeld)
    EmitExtended(out, key.shift);
  else
    EmitExtended(out, key.plain);
}

// The arrow of a final letter, A..D as xterm sends them (a..d for rxvt's modified ones).
const PcKey* Arrow(Byte letter) {
  switch (letter | 0x20) {
    case 'a': return &upKey;
    case 'b': return &downKey;
    case 'c': return &rightKey;
    case 'd': return &leftKey;
    default: return nullptr;
  }
}

// Alt with a printable character: the scan code of the key it is typed with on the
// PC's keyboard, shifted or not, or 0 for the space bar, which Alt leaves a space.
Byte AltScanCode(Byte c) {
  struct KeyCap {
    char plain, shifted;
    Byte scan;
  };
  static constexpr KeyCap keyCaps[] = {
      {'q', 'Q', ScanAltQ}, {'w', 'W', ScanAltW}, {'e', 'E', ScanAltE}, {'r', 'R', ScanAltR},
      {'t', 'T', ScanAltT}, {'y', 'Y', ScanAltY}, {'u', 'U', ScanAltU}, {'i', 'I', ScanAltI},
      {'o', 'O', ScanAltO}, {'p', 'P', ScanAltP}, {'[', '{', ScanAltLeftBracket}, {']', '}', ScanAltRightBracket},
      {'a', 'A', ScanAltA}, {'s', 'S', ScanAltS}, {'d', 'D', ScanAltD}, {'f', 'F', ScanAltF},
      {'g', 'G', ScanAltG}, {'h', 'H', ScanAltH}, {'j', 'J', ScanAltJ}, {'k', 'K', ScanAltK},
      {'l', 'L', ScanAltL}, {';', ':', ScanAltSemicolon}, {'\'', '"', ScanAltApostrophe},
      {'`', '~', ScanAltBackquote}, {'\\', '|', ScanAltBackslash},
      {'z', 'Z', ScanAltZ}, {'x', 'X', ScanAltX}, {'c', 'C', ScanAltC}, {'v', 'V', ScanAltV},
      {'b', 'B', ScanAltB}, {'n', 'N', ScanAltN}, {'m', 'M', ScanAltM}, {',', '<', ScanAltComma},
      {'.', '>', ScanAltPeriod}, {'/', '?', ScanAltSlash},
      {'1', '!', ScanAlt1}, {'2', '@', ScanAlt1 + 1}, {'3', '#', ScanAlt1 + 2}, {'4', '$', ScanAlt1 + 3},
      {'5', '%', ScanAlt1 + 4}, {'6', '^', ScanAlt1 + 5}, {'7', '&', ScanAlt1 + 6}, {'8', '*', ScanAlt1 + 7},
      {'9', '(', ScanAlt1 + 8}, {'0', ')', ScanAlt0}, {'-', '_', ScanAltMinus}, {'=', '+', ScanAltEquals},
  };
  for (const KeyCap& key : keyCaps)
    if (c == key.plain || c == key.shifted) return key.scan;
  return 0;
}

// Esc and a printable character that came before the Esc was settled: the terminal
// sends Alt with a key that way, in one piece, so it is read as Alt with that key.
void EmitAltCharacter(Byte b, Output& out) {
  Byte scan = AltScanCode(b);
  if (scan != 0)
    EmitExtended(out, scan);
  else
    Emit(out, b);  // the space bar
}

// Alt with a key that sends a control: Enter (or the keypad's, a line feed), Backspace
// (either of its bytes) and Tab give extended keys on the PC; 0 for the other controls.
Byte AltControlScan(Byte b) {
  switch (b) {
    case Enter: case '\n': return ScanAltEnter;
    case Backspace: case 127: return ScanAltBackspace;
    case Tab: return ScanAltTab;
    default: return 0;
  }
}

// Ctrl with a printable character: a letter gives its control byte, and the keys the
// PC's keyboard has control bytes for give theirs (Ctrl-2 gives Ctrl-@, 0 3).
void EmitCtrlCharacter(Byte c, Output& out) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    Emit(out, static_cast<Byte>(c & 0x1F));
    return;
  }
  switch (c) {
    case '@': case '2': EmitExtended(out, ScanCtrlAt); return;
    case ' ': Emit(out, ' '); return;
    case '[': Emit(out, 27); return;
    case '\\': Emit(out, 28); return;
    case ']': Emit(out, 29); return;
    case '^': case '6': Emit(out, 30); return;
    case '_': case '-': Emit(out, 31); return;
    default: return;  // no control byte on the PC
  }
}

// A key given as its character and the modifiers held with it (xterm's modifyOtherKeys
// and the "CSI u" form): what the PC's keyboard gives for that key with them.
void EmitModifiedKey(int code, int modifiers, Output& out) {
  bool alt = (modifiers & (AltHeld | MetaHeld)) != 0;
  bool ctrl = (modifiers & CtrlHeld) != 0;
  bool shift = (modifiers & ShiftHeld) != 0;
  switch (code) {
    case Enter: case '\n':
      if (alt)
        EmitExtended(out, ScanAltEnter);
      else
        Emit(out, ctrl ? '\n' : Enter);  // Ctrl+Enter is a line feed on the PC
      return;
    case Tab:
      if (alt)
        EmitExtended(out, ScanAltTab);
      else if (ctrl)
        EmitExtended(out, ScanCtrlTab);
      else if (shift)
        EmitExtended(out, ScanShiftTab);
      else
        Emit(out, Tab);
      return;
    case Backspace: case 127:
      if (alt)
        EmitExtended(out, ScanAltBackspace);
      else
        Emit(out, ctrl ? 127 : Backspace);  // Ctrl+Backspace is 127 on the PC
      return;
    case Escape:
      if (alt)
        EmitExtended(out, ScanAltEscape);
      else
        Emit(out, Escape);
      return;
    default: break;
  }
  if (code < ' ') return;
  if (code >= 127) {
    // A character beyond ASCII, as typed: its byte in the screen's code page, if it has one.
    int typed = code < 0x110000 ? ScreenByte(static_cast<char32_t>(code)) : -1;
    if (typed >= 0) Emit(out, static_cast<Byte>(typed));
    return;
  }
  Byte c = static_cast<Byte>(code);
  if (alt)
    EmitAltCharacter(c, out);
  else if (ctrl)
    EmitCtrlCharacter(c, out);
  else
    Emit(out, shift && c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c);
}

// kitty's keyboard protocol gives the keypad's keys codes of their own, from KP_0 on:
// the digits, . / * - + Enter = and the separator, then its cursor keys. Returns false
// for a code outside them.
bool EmitKittyKeypadKey(int code, int modifiers, Output& out) {
  constexpr int KeypadZero = 57399, KeypadLeft = 57417, KeypadBegin = 57427;
  if (code < KeypadZero || code > KeypadBegin) return false;
  if (code < KeypadLeft) {
    constexpr const char* printed = "0123456789./*-+\r=,";
    EmitModifiedKey(printed[code - KeypadZero], modifiers, out);
    return true;
  }
  static constexpr const PcKey* cursorKeys[] = {&leftKey,   &rightKey, &upKey,    &downKey,   &pageUpKey,
                                                &pageDownKey, &homeKey, &endKey, &insertKey, &deleteKey};
  if (code < KeypadBegin) EmitKey(out, *cursorKeys[code - KeypadLeft], modifiers);
  return true;  // KP_Begin, the 5 without NumLock, has no function
}

// The PC key of a key the terminal's description names; the keypad's Enter is no
// extended key and is not asked for.
PcKey NamedPcKey(NamedKey key) {
  switch (key) {
    case NamedKey::Up: return upKey;
    case NamedKey::Down: return downKey;
    case NamedKey::Left: return leftKey;
    case NamedKey::Right: return rightKey;
    case NamedKey::Home: return homeKey;
    case NamedKey::End: return endKey;
    case NamedKey::PageUp: return pageUpKey;
    case NamedKey::PageDown: return pageDownKey;
    case NamedKey::Insert: return insertKey;
    case NamedKey::Delete: return deleteKey;
    case NamedKey::BackTab: return {ScanShiftTab, ScanShiftTab, ScanShiftTab, ScanShiftTab};
    default: return FunctionKey(static_cast<int>(key));
  }
}

void EmitNamedKey(const KeyString& key, int alt, Output& out) {
  if (key.key == NamedKey::KeypadEnter)
    EmitModifiedKey(Enter, key.modifiers | alt, out);
  else
    EmitKey(out, NamedPcKey(key.key), key.modifiers | alt);
}

enum class Match { None, Prefix, Whole };

// How bytes stand to the terminal's key strings: one of them, the start of one or more,
// or neither. The string matched whole is put in found.
Match MatchKeyStrings(const KeyStringTable* table, const Byte* bytes, int length, const KeyString*& found) {
  if (table == nullptr) return Match::None;
  Match match = Match::None;
  for (int i = 0; i < table->count; ++i) {
    const KeyString& key = table->strings[i];
    if (key.length < length || std::memcmp(key.bytes, bytes, static_cast<size_t>(length)) != 0) continue;
    if (key.length == length) {
      found = &key;
      return Match::Whole;
    }
    match = Match::Prefix;
  }
  return match;
}

// A byte that arrives with nothing pending.
void StartKey(KeyDecoder& d, Byte b, Output& out) {
  if (b == Escape || Utf8Length(b) > 0) {
    d.pending[0] = b;
    d.pendingCount = 1;
  } else if (b == 127) {
    Emit(out, Backspace);  // the terminal's Backspace
  } else if (b == '\n') {
    Emit(out, Enter);  // the keypad's Enter, as tmux sends it; on the PC it is Enter too
  } else if (b == 0) {
    EmitExtended(out, ScanCtrlAt);  // Ctrl-@, as the PC gives it
  } else if (b < 128) {
    Emit(out, b);  // printable, Enter, Tab, Ctrl+letter
  }
  // A stray continuation or a byte that starts no UTF-8 character is dropped.
}

// The parameters of a CSI sequence: its first number (1 when absent), the modifiers of
// its second and its third number (-1 when absent); valid is false when they hold a
// private marker or an intermediate byte, which no key of ours sends. A number's
// sub-parameters (after a colon) are passed over.
struct Parameters {
  int number = 1;
  int modifiers = 0;
  int third = -1;
  bool valid = true;
};

// Reads at most three numbers; later ones are ignored.
Parameters ReadParameters(const Byte* parameters, int length) {
  constexpr int Counted = 3;
  constexpr int Largest = 0x10FFFF;  // a character's code, the largest number a key sends
  int values[Counted] = {-1, -1, -1};
  int index = 0;
  bool sub = false;
  Parameters result;
  for (int i = 0; i < length; ++i) {
    Byte c = parameters[i];
    if (c == ';') {
      ++index;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9') {
      if (!sub && index < Counted && values[index] <= Largest)
        values[index] = (values[index] < 0 ? 0 : values[index] * 10) + (c - '0');
    } else {
      result.valid = false;
    }
  }
  if (values[0] >= 0) result.number = values[0];
  if (values[1] > 1) result.modifiers = (values[1] - 1) & (ShiftHeld | AltHeld | CtrlHeld | MetaHeld);
  result.third = values[2];
  return result;
}

// The modifiers of an SS3 sequence: its last number, when it has one.
int Ss3Modifiers(const Byte* parameters, int length) {
  int value = 0;
  for (int i = 0; i < length; ++i) {
    if (parameters[i] == ';')
      value = 0;
    else if (value < 1000)
      value = value * 10 + (parameters[i] - '0');
  }
  return value > 1 ? value - 1 : 0;
}

bool AllDigits(const Byte* bytes, int length) {
  for (int i = 0; i < length; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  return length > 0;
}

// The key of ESC [ number ~, and any modifier the number itself stands for: the Linux
// console sends Shift+F1..F8 as F13..F20. Returns false for a number no key sends.
bool NumberedKey(int number, PcKey& key, int& modifiers) {
  switch (number) {
    case 1: case 7: key = homeKey; return true;  // 7: rxvt
    case 2: key = insertKey; return true;
    case 3: key = deleteKey; return true;
    case 4: case 8: key = endKey; return true;  // 8: rxvt
    case 5: key = pageUpKey; return true;
    case 6: key = pageDownKey; return true;
    case 11: case 12: case 13: case 14: case 15:  // F1..F5 of old xterm and rxvt
      key = FunctionKey(number - 10);
      return true;
    case 17: case 18: case 19: case 20: case 21:  // F6..F10
      key = FunctionKey(number - 11);
      return true;
    case 23: key = FunctionKey(11); return true;
    case 24: key = FunctionKey(12); return true;
    case 25: case 26:
      key = FunctionKey(number - 24);
      modifiers |= ShiftHeld;
      return true;
    case 28: case 29:
      key = FunctionKey(number - 25);
      modifiers |= ShiftHeld;
      return true;
    case 31: case 32: case 33: case 34:
      key = FunctionKey(number - 26);
      modifiers |= ShiftHeld;
      return true;
    default: return false;
  }
}

// Pre: ESC [ parameters final has been read; alt holds AltHeld when an Esc came first.
// xterm gives the modifiers as a second parameter, rxvt in the final byte of the
// numbered keys ('$' Shift, '^' Ctrl, '@' both) and as lower-case letters for Shift
// with the arrows.
void EmitCsiKey(const Byte* parameters, int length, Byte final, int alt, Output& out) {
  Parameters p = ReadParameters(parameters, length);
  if (!p.valid) return;
  int modifiers = p.modifiers | alt;
  switch (final) {
    case 'A': case 'B': case 'C': case 'D': EmitKey(out, *Arrow(final), modifiers); return;
    case 'a': case 'b': case 'c': case 'd': EmitKey(out, *Arrow(final), modifiers | ShiftHeld); return;
    case 'H': EmitKey(out, homeKey, modifiers); return;
    case 'F': EmitKey(out, endKey, modifiers); return;
    case 'P': case 'Q': case 'R': case 'S':  // xterm's F1..F4 with a modifier
      EmitKey(out, FunctionKey(1 + (final - 'P')), modifiers);
      return;
    case 'Z': EmitExtended(out, ScanShiftTab); return;
    case 'u':  // CSI code;mod u
      if (!EmitKittyKeypadKey(p.number, modifiers, out)) EmitModifiedKey(p.number, modifiers, out);
      return;
    case '~':
      if (p.number == 27) {  // xterm's modifyOtherKeys: CSI 27;mod;code~
        if (p.third >= 0) EmitModifiedKey(p.third, modifiers, out);
        return;
      }
      break;
    case '$': modifiers |= ShiftHeld; break;
    case '^': modifiers |= CtrlHeld; break;
    case '@': modifiers |= CtrlHeld | ShiftHeld; break;
    default: return;
  }
  PcKey key{};
  if (NumberedKey(p.number, key, modifiers)) EmitKey(out, key, modifiers);
}

// The cursor key of a digit key of the keypad in application mode: with NumLock on the
// terminals send the digits themselves, so ESC O and a digit's letter is the key's
// cursor function, as the PC's grey keys give it. nullptr for 5 (u), which has none.
const PcKey* KeypadCursorKey(Byte final) {
  switch (final) {
    case 'p': return &insertKey;
    case 'q': return &endKey;
    case 'r': return &downKey;
    case 's': return &pageDownKey;
    case 't': return &leftKey;
    case 'v': return &rightKey;
    case 'w': return &homeKey;
    case 'x': return &upKey;
    case 'y': return &pageUpKey;
    case 'n': return &deleteKey;
    default: return nullptr;
  }
}

// Pre: ESC O (modifier digits) final has been read. The keypad in application mode
// sends SS3 forms too: its digit keys give their cursor functions, its other keys
// what is printed on them, its Enter what Enter gives with the same modifiers. rxvt
// sends Ctrl with the arrows as lower-case letters.
void EmitSs3Key(Byte final, int modifiers, Output& out) {
  switch (final) {
    case 'A': case 'B': case 'C': case 'D': EmitKey(out, *Arrow(final), modifiers); return;
    case 'a': case 'b': case 'c': case 'd': EmitKey(out, *Arrow(final), modifiers | CtrlHeld); return;
    case 'H': EmitKey(out, homeKey, modifiers); return;
    case 'F': EmitKey(out, endKey, modifiers); return;
    case 'P': case 'Q': case 'R': case 'S':
      EmitKey(out, FunctionKey(1 + (final - 'P')), modifiers);
      return;
    case 'M': EmitModifiedKey(Enter, modifiers, out); return;
    case 'X': EmitModifiedKey('=', modifiers, out); return;
    default: break;
  }
  if (const PcKey* key = KeypadCursorKey(final)) {
    EmitKey(out, *key, modifiers);
  } else if (final >= 'j' && final <= 'o') {
    EmitModifiedKey("*+,-./"[final - 'j'], modifiers, out);
  }
}

bool IsFinalByte(Byte b) { return b >= 0x40 && b <= 0x7E; }
bool IsParameterOrIntermediate(Byte b) { return b >= 0x20 && b <= 0x3F; }

void Feed(KeyDecoder& d, Byte b, Output& out);

// A byte that cannot belong to the pending sequence: the sequence is dropped and the
// byte starts afresh.
void AbandonSequence(KeyDecoder& d, Byte b, Output& out) {
  ClearPending(d);
  Feed(d, b, out);
}

// Whether pending starts with two Escs: an Alt held with a key that sends a sequence
// (ESC ESC [ A is Alt+Up), or a lone Esc before another Esc.
bool AltBeforeSequence(const KeyDecoder& d) { return d.pendingCount >= 2 && d.pending[1] == Escape; }

// Pre: pending holds ESC, or ESC ESC, and then the bytes read since; b, the last of
// them, has just been appended.
void ContinueEscape(KeyDecoder& d, Byte b, Output& out) {
  int start = AltBeforeSequence(d) ? 1 : 0;  // where the sequence's own ESC is
  const Byte* p = d.pending + start;
  int n = d.pendingCount - start;
  int alt = start == 1 ? AltHeld : 0;
  const KeyString* named = nullptr;
  switch (MatchKeyStrings(d.keyStrings, p, n, named)) {
    case Match::Whole:
      ClearPending(d);
      EmitNamedKey(*named, alt, out);
      return;
    case Match::Prefix: return;
    case Match::None: break;
  }
  if (n == 1) return;  // ESC ESC: what follows tells
  if (n == 2) {
    if (b == '[' || b == 'O' || b == 'P' || b == ']') return;
    if (start == 1) {
      ClearPending(d);
      if (b < ' ' || b == 127) {
        // ESC ESC and a control: Alt with Esc, then that control's key.
        EmitExtended(out, ScanAltEscape);
        Feed(d, b, out);
      } else {
        // ESC ESC and no sequence: the first Esc stands alone, the second begins afresh.
        Emit(out, Escape);
        Feed(d, Escape, out);
        Feed(d, b, out);
      }
      return;
    }
    if (b == Escape) return;
    ClearPending(d);
    Byte controlScan = AltControlScan(b);
    if (b >= ' ' && b < 127) {
      EmitAltCharacter(b, out);
    } else if (controlScan != 0) {
      EmitExtended(out, controlScan);
    } else if (b < ' ') {
      // Ctrl+Alt with a letter or a sign: the terminal sends Esc and the control byte,
      // which on the PC is Alt with that key.
      EmitAltCharacter(static_cast<Byte>(b + '@'), out);
    } else {
      // A non-ASCII character after Esc: Esc, then the key of its own.
      Emit(out, Escape);
      Feed(d, b, out);
    }
    return;
  }
  if (n == 3 && (p[1] == 'P' || p[1] == ']')) {
    ClearPending(d);
    if ((p[1] == 'P' && b == '>') || (p[1] == ']' && b >= '0' && b <= '9')) {
      d.inString = true;  // an answer to a query
      d.stringLength = 0;
      return;
    }
    // Alt with P or ], then the key of its own.
    if (alt != 0) Emit(out, Escape);
    EmitAltCharacter(p[1], out);
    Feed(d, b, out);
    return;
  }
  if (p[1] != '[' && p[1] != 'O') {
    // Waited for as the start of one of the terminal's key strings, and not one.
    AbandonSequence(d, b, out);
    return;
  }
  if (p[1] == 'O') {
    if ((b >= '0' && b <= '9') || b == ';') return;  // the modifiers
    ClearPending(d);
    if (IsFinalByte(b))
      EmitSs3Key(b, Ss3Modifiers(p + 2, n - 3) | alt, out);
    else
      Feed(d, b, out);
    return;
  }
  // CSI. The Linux console sends ESC [ [ A .. ESC [ [ E for F1..F5.
  if (n == 3 && b == '[') return;
  if (p[2] == '[') {
    ClearPending(d);
    if (b >= 'A' && b <= 'E')
      EmitKey(out, FunctionKey(1 + (b - 'A')), alt);
    else if (!IsFinalByte(b))
      Feed(d, b, out);
    return;
  }
  // rxvt ends a numbered key with '$' for Shift, where other sequences have an
  // intermediate byte.
  bool rxvtShift = b == '$' && AllDigits(p + 2, n - 3);
  if (IsParameterOrIntermediate(b) && !rxvtShift) return;
  if (IsFinalByte(b) || rxvtShift) {
    ClearPending(d);
    EmitCsiKey(p + 2, n - 3, b, alt, out);
    return;
  }
  AbandonSequence(d, b, out);
}

// Pre: pending holds the start of a UTF-8 character and b has just been appended.
void ContinueUtf8(KeyDecoder& d, Byte b, Output& out) {
  if (b < 0x80 || b > 0xBF) {
    AbandonSequence(d, b, out);
    return;
  }
  int length = Utf8Length(d.pending[0]);
  if (d.pendingCount < length) return;
  char32_t c = d.pending[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (d.pending[i] & 0x3F);
  ClearPending(d);
  int code = ScreenByte(c);
  if (code >= 0) Emit(out, static_cast<Byte>(code));
}

// Pre: inside a control string. Its end is BEL or ESC \; an Esc before anything else
// ends it too (urxvt ends its answers so) and begins what follows. One longer than any
// answer ends where it is, so that keys are never eaten for long.
void ContinueString(KeyDecoder& d, Byte b, Output& out) {
  constexpr int LongestAnswer = 256;
  if (d.stringEscape) {
    d.inString = d.stringEscape = false;
    if (b == '\\') return;
    Feed(d, Escape, out);
    Feed(d, b, out);
    return;
  }
  if (b == 7 || ++d.stringLength > LongestAnswer) {
    d.inString = false;
    return;
  }
  if (b == Escape) d.stringEscape = true;
}

void Feed(KeyDecoder& d, Byte b, Output& out) {
  if (d.inString) {
    ContinueString(d, b, out);
    return;
  }
  if (d.discarding) {
    if (IsParameterOrIntermediate(b)) return;
    d.discarding = false;
    if (IsFinalByte(b)) return;
  }
  if (d.pendingCount == 0) {
    StartKey(d, b, out);
    return;
  }
  if (d.pendingCount == KeyDecoder::PendingCapacity) {
    // Longer than any key's sequence: eat it to its end.
    ClearPending(d);
    d.discarding = true;
    Feed(d, b, out);
    return;
  }
  d.pending[d.pendingCount++] = b;
  if (d.pending[0] == Escape)
    ContinueEscape(d, b, out);
  else
    ContinueUtf8(d, b, out);
}

// The pending bytes once the terminal has been quiet for EscapeQuietMicros: an Esc on
// its own, two Escs, which are Alt with Esc, and ESC [ or ESC O alone, which is Alt with
// [ or Shift+O.
void Settle(KeyDecoder& d, Output& out) {
  int start = AltBeforeSequence(d) ? 1 : 0;
  int n = d.pendingCount - start;
  if (d.pending[0] == Escape) {
    if (start == 1 && n == 1) {
      EmitExtended(out, ScanAltEscape);
    } else {
      if (start == 1) Emit(out, Escape);
      if (n == 1) Emit(out, Escape);
      if (n == 2) EmitAltCharacter(d.pending[start + 1], out);
    }
  }
  ClearPending(d);
  d.discarding = false;
  d.inString = d.stringEscape = false;
}

}  // namespace

void ResetKeyDecoder(KeyDecoder& decoder) {
  const KeyStringTable* keyStrings = decoder.keyStrings;
  decoder = KeyDecoder{};
  decoder.keyStrings = keyStrings;
}

void UseKeyStrings(KeyDecoder& decoder, const KeyStringTable* table) { decoder.keyStrings = table; }

int DecodeKeys(KeyDecoder& decoder, KeyInput& input, long long nowMicros, Byte* out, int room) {
  Output output{out, room};
  // Bytes are read before the pending ones are settled: what has arrived by now may
  // finish a sequence, and a sequence split across reads must not leak as keys.
  while (output.room - output.count >= MostKeyBytesPerByte) {
    int b = input.NextByte();
    if (b < 0) break;
    decoder.lastByteMicros = nowMicros;
    Feed(decoder, static_cast<Byte>(b), output);
  }
  long long deadline = SettleDeadline(decoder);
  if (deadline >= 0 && nowMicros >= deadline && output.room - output.count >= MostKeyBytesPerByte) Settle(decoder, output);
  return output.count;
}

long long SettleDeadline(const KeyDecoder& decoder) {
  if (decoder.pendingCount == 0 && !decoder.discarding && !decoder.inString) return -1;
  return decoder.lastByteMicros + EscapeQuietMicros;
}

}  // namespace console
