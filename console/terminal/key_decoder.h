#pragma once
// Turns the bytes a terminal sends for key presses into PC key bytes: printable
// characters as themselves, the controls as the PC gives them, an extended key as 0 and
// its scan code, a typed non-ASCII character as its code page 437 byte. Knows the
// sequences of xterm (CSI and SS3 forms, with their modifiers, and its modifyOtherKeys
// form CSI 27;mod;code~), the "CSI code;mod u" form, tmux and screen, rxvt and the Linux
// console, and Alt sent as an Esc before a character or a sequence: the modified keys
// become what the PC's keyboard gives for them. The key strings of the terminal's own
// description, where it is given one, come before the built-in sequences. An unknown
// sequence is swallowed whole.
//
// Time is passed in, never read: a lone Esc is told from the start of a sequence by
// EscapeQuietMicros of quiet after the last byte, so tests decide how much time passed.
#include "console/screen/short_text.h"

namespace console {

// Where the decoder takes its bytes from: the terminal in the program, strings in tests.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // The next byte that has arrived, or -1 when none is waiting now.
  virtual int NextByte() = 0;
};

constexpr long long EscapeQuietMicros = 25000;

// The modifiers held with a key, as xterm counts them (its modifier parameter less one).
constexpr int ShiftHeld = 1, AltHeld = 2, CtrlHeld = 4, MetaHeld = 8;

// The keys a terminal's description names a string for.
enum class NamedKey : Byte {
  F1 = 1,  // F1..F12 are 1..12
  F12 = 12,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  BackTab,
  KeypadEnter,
};

// One key string of the terminal: its bytes (an Esc first), the key and the modifiers
// held with it.
struct KeyString {
  static constexpr int Capacity = 16;
  Byte bytes[Capacity] = {};
  int length = 0;
  NamedKey key = NamedKey::F1;
  int modifiers = 0;
};

struct KeyStringTable {
  static constexpr int Capacity = 96;
  KeyString strings[Capacity];
  int count = 0;
};

// The most key bytes one terminal byte can finish: Esc, Esc again, then Ctrl-@ as 0 3.
constexpr int MostKeyBytesPerByte = 4;

struct KeyDecoder {
  static constexpr int PendingCapacity = 24;
  Byte pending[PendingCapacity] = {};  // an escape sequence or a UTF-8 character, unfinished
  int pendingCount = 0;
  long long lastByteMicros = 0;  // when the last pending byte was read
  bool discarding = false;       // inside an overlong sequence, eating it up to its end
  // Inside a control string (a DCS or OSC answer to a query, come late), eating it up to
  // its BEL or ESC \: how many bytes of it were eaten, and whether the last was an Esc.
  bool inString = false;
  bool stringEscape = false;
  int stringLength = 0;
  const KeyStringTable* keyStrings = nullptr;  // the terminal's own, or none
};

// Forgets what is pending; the key strings stay.
void ResetKeyDecoder(KeyDecoder& decoder);

// The terminal's own key strings (the table must outlive the decoder's use of it).
void UseKeyStrings(KeyDecoder& decoder, const KeyStringTable* table);

// Reads what input has now and writes the finished keys into out, whole keys only
// (reading stops with less than MostKeyBytesPerByte bytes of room; the rest stays in
// input). Returns the number of bytes written.
// An Esc followed by a printable character before it is settled is Alt with that
// character; followed by Enter, Backspace, Tab or another Esc, it is Alt with that key;
// followed by another control byte, it is Alt with the letter or sign of that control
// (Ctrl+Alt+A sends Esc and Ctrl-A).
// ESC P > and ESC ] with a digit begin a terminal's answer to a query (XTVERSION, a
// palette entry), not a key: it is eaten up to its end.
// A pending Esc or unfinished sequence is settled once nowMicros is
// EscapeQuietMicros past its last byte: a lone Esc becomes 27, anything else is dropped.
int DecodeKeys(KeyDecoder& decoder, KeyInput& input, long long nowMicros, Byte* out, int room);

// The time at which the pending bytes will be settled, or -1 when nothing is pending.
long long SettleDeadline(const KeyDecoder& decoder);

}  // namespace console
