/*
 * Works out which emulator is on the other end from its answers and the environment. QueryEmulator
 * sends the queries, gathers whatever arrives into one buffer until the last answer or a deadline,
 * and has that buffer read for the name and device kind, for the palette, and for keys typed
 * meanwhile. SetEmulatorInUse then turns the clues into the emulator and multiplexer flag kept in
 * terminalPlatform. EmulatorInUse and DirectColourTypeInUse only read that state, so it has to be
 * set before them.
 */
#include "console/terminal/terminal_identity.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/system/monotonic_clock.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

constexpr long long AnswerWaitMicros = 150000;
constexpr int QueryWaitMillis = 100;

EmulatorFound& inUse = terminalPlatform.emulator;

// A null text matches nothing, so unset variables and absent clues can be passed without a check.
bool StartsWith(const char* text, const char* start) {
  return text != nullptr && std::strncmp(text, start, std::strlen(start)) == 0;
}

// TERM=st, st-256color, stterm-256color, ...
bool StType(const char* type) {
  return type != nullptr && (std::strcmp(type, "st") == 0 || StartsWith(type, "st-") || StartsWith(type, "stterm"));
}

// The emulator an XTVERSION answer names.
Emulator ReportedEmulator(const char* name) {
  if (StartsWith(name, "XTerm(")) return Emulator::Xterm;
  if (StartsWith(name, "foot")) return Emulator::Foot;
  if (StartsWith(name, "kitty")) return Emulator::Kitty;
  if (StartsWith(name, "alacritty")) return Emulator::Alacritty;
  if (StartsWith(name, "VTE")) return Emulator::Vte;
  if (StartsWith(name, "tmux")) return Emulator::Tmux;
  return Emulator::Unknown;
}

// The emulator a terminal type of its own names.
Emulator TypedEmulator(const char* type) {
  if (StartsWith(type, "xterm-kitty")) return Emulator::Kitty;
  if (StartsWith(type, "alacritty")) return Emulator::Alacritty;
  if (StartsWith(type, "rxvt")) return Emulator::Urxvt;
  if (StartsWith(type, "foot")) return Emulator::Foot;
  if (StType(type)) return Emulator::St;
  if (StartsWith(type, "tmux")) return Emulator::Tmux;
  if (StartsWith(type, "linux")) return Emulator::LinuxConsole;
  return Emulator::Unknown;
}

// The device kinds of the secondary device attributes that name an emulator.
constexpr int UrxvtKind = 85, VteKind = 65, XtermKind = 41, ScreenKind = 83, TmuxKind = 84;

// Where a number ends in text, read into value (capped).
int ReadNumber(const char* text, int length, int at, int& value) {
  value = 0;
  while (at < length && text[at] >= '0' && text[at] <= '9') {
    // Digits past the cap are still stepped over, so the caller lands behind the whole number; the
    // value stays at 999999 or less and cannot overflow.
    if (value < 100000) value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at;
}

}  // namespace

const char emulatorQueries[] = "\x1b[>0q\x1b[>c";
const char paletteQueries[] =
    "\x1b]4;0;?\a\x1b]4;1;?\a\x1b]4;2;?\a\x1b]4;3;?\a\x1b]4;4;?\a\x1b]4;5;?\a\x1b]4;6;?\a\x1b]4;7;?\a"
    "\x1b]4;8;?\a\x1b]4;9;?\a\x1b]4;10;?\a\x1b]4;11;?\a\x1b]4;12;?\a\x1b]4;13;?\a\x1b]4;14;?\a\x1b]4;15;?\a";
const char lastQuery[] = "\x1b[c";

void ReadPaletteAnswers(const char* bytes, int length, char* restore, size_t capacity) {
  bool seen[16] = {};
  size_t used = 0;
  restore[0] = '\0';
  for (int i = 0; i + 4 < length; ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != ']' || bytes[i + 2] != '4' || bytes[i + 3] != ';') continue;
    int index = 0;
    int at = ReadNumber(bytes, length, i + 4, index);
    // No digit after the semicolon, a missing second semicolon or an entry above 15 is no answer
    // to these queries.
    if (at == i + 4 || at >= length || bytes[at] != ';' || index > 15) continue;
    int start = ++at;
    while (at < length && bytes[at] != '\a' && bytes[at] != '\x1b' && at - start < 40) ++at;
    if (at >= length || (bytes[at] != '\a' && bytes[at] != '\x1b')) continue;  // cut short
    const int colourLength = at - start;
    // At least one character must follow "rgb:", and the first answer for an entry wins, so a
    // repeated one does not use up room.
    if (seen[index] || colourLength < 5 || std::strncmp(bytes + start, "rgb:", 4) != 0) continue;
    seen[index] = true;
    int written = std::snprintf(restore + used, capacity - used, "\x1b]4;%d;%.*s\x1b\\", index, colourLength, bytes + start);
    // All or nothing, as a cut string would leave the terminal inside an unfinished sequence.
    if (written < 0 || static_cast<size_t>(written) >= capacity - used) {
      restore[0] = '\0';
      return;
    }
    used += static_cast<size_t>(written);
    // The loop's increment then lands on the terminator, so an Esc there is still looked at as a
    // possible start of the next answer.
    i = at - 1;
  }
}

Emulator IdentifyEmulator(const EmulatorClues& clues) {
  if (clues.insideScreen || clues.deviceKind == ScreenKind) return Emulator::GnuScreen;
  if (clues.insideTmux || clues.deviceKind == TmuxKind) {
    // The window variables are looked at only to see through tmux; the reported name is passed
    // over here, since tmux itself may have given it.
    if (clues.kittyWindow) return Emulator::Kitty;
    if (clues.alacrittyWindow) return Emulator::Alacritty;
    return Emulator::Tmux;
  }
  if (Emulator reported = ReportedEmulator(clues.reportedName); reported != Emulator::Unknown) return reported;
  if (clues.deviceKind == UrxvtKind) return Emulator::Urxvt;
  // The device kind alone does not settle it; without VTE_VERSION the later clues decide.
  if (clues.deviceKind == VteKind && clues.vteWindow) return Emulator::Vte;
  if (Emulator typed = TypedEmulator(clues.terminalType); typed != Emulator::Unknown) return typed;
  // Comes after the reported name: TERM=screen-256color with an answer starting with "tmux" has
  // already returned Tmux above.
  if (StartsWith(clues.terminalType, "screen")) return Emulator::GnuScreen;
  if (clues.kittyWindow) return Emulator::Kitty;
  if (clues.alacrittyWindow) return Emulator::Alacritty;
  if (clues.vteWindow) return Emulator::Vte;
  // Last because the xterm type is so widely borrowed: TERM=xterm-256color with KITTY_WINDOW_ID
  // set has returned Kitty before this.
  if (clues.deviceKind == XtermKind || StartsWith(clues.terminalType, "xterm")) return Emulator::Xterm;
  return Emulator::Unknown;
}

// Kept apart from the emulator's identity: for kitty behind tmux IdentifyEmulator says Kitty,
// which decides the blinking, while this keeps DirectColourTypeInUse from offering kitty-direct.
bool Multiplexed(const EmulatorClues& clues) {
  return clues.insideTmux || clues.insideScreen || clues.deviceKind == TmuxKind || clues.deviceKind == ScreenKind ||
         StartsWith(clues.terminalType, "tmux") || StartsWith(clues.terminalType, "screen");
}

bool EmulatorBlinks(Emulator emulator) {
  switch (emulator) {
    case Emulator::Urxvt: case Emulator::St: case Emulator::Foot: case Emulator::Kitty: case Emulator::Alacritty:
    case Emulator::GnuScreen:
      return false;
    // An emulator that was not recognised counts as blinking.
    default: return true;
  }
}

// The name is only a candidate: ColourTerminalType looks it up and stays with TERM's entry when it
// is not installed.
const char* DirectColourType(Emulator emulator) {
  switch (emulator) {
    case Emulator::Xterm: return "xterm-direct";
    case Emulator::Vte: return "vte-direct";
    case Emulator::St: return "st-direct";
    case Emulator::Foot: return "foot-direct";
    case Emulator::Kitty: return "kitty-direct";
    case Emulator::Alacritty: return "alacritty-direct";
    default: return nullptr;
  }
}

// Starts from nothing on each call, so it can be run again over the whole buffer as it grows: an
// answer split between two reads, as ESC [ ? 6 and then 2 c, is recognised the second time.
bool ReadEmulatorAnswers(const char* bytes, int length, char* name, int capacity, int& deviceKind) {
  name[0] = '\0';
  deviceKind = -1;
  bool primary = false;
  for (int i = 0; i + 2 < length; ++i) {
    if (bytes[i] != '\x1b') continue;
    if (bytes[i + 1] == 'P' && bytes[i + 2] == '>' && i + 3 < length && bytes[i + 3] == '|') {
      // DCS > | name ST
      int at = i + 4, kept = 0;
      while (at < length && bytes[at] != '\x1b' && bytes[at] != '\a') {
        // One byte is kept back for the closing zero, so capacity must be at least 1; a longer
        // name is cut but still stepped over.
        if (kept + 1 < capacity) name[kept++] = bytes[at];
        ++at;
      }
      name[kept] = '\0';
      i = at - 1;
    } else if (bytes[i + 1] == '[' && bytes[i + 2] == '>') {
      int kind = 0;
      // Only the first number is kept: ESC [ > 41 ; 379 ; 0 c gives 41, and the loop below passes
      // over the rest to find the closing c.
      int at = ReadNumber(bytes, length, i + 3, kind);
      while (at < length && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';')) ++at;
      if (at < length && bytes[at] == 'c') deviceKind = kind;
    } else if (bytes[i + 1] == '[' && bytes[i + 2] == '?') {
      int at = i + 3;
      while (at < length && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';')) ++at;
      if (at < length && bytes[at] == 'c') primary = true;
    }
  }
  return primary;
}

namespace {

// Keeps the bytes that are not part of an answer: an Esc sequence whose introducer is
// that of an answer (ESC P, ESC [ > or ESC [ ?) is left out up to its end.
int KeepTypedBytes(const char* bytes, int length, Byte* kept, int room) {
  int count = 0;
  for (int i = 0; i < length; ++i) {
    // Ordinary key sequences pass through: the up arrow, ESC [ A, has neither > nor ? as its third
    // byte.
    bool answer = bytes[i] == '\x1b' && i + 1 < length &&
                  (bytes[i + 1] == 'P' || bytes[i + 1] == ']' ||
                   (bytes[i + 1] == '[' && i + 2 < length && (bytes[i + 2] == '>' || bytes[i + 2] == '?')));
    if (answer) {
      int at = i + 2;
      if (bytes[i + 1] == ']') {
        // OSC, ended by BEL, ESC \ or, from urxvt, an Esc alone
        while (at < length && bytes[at] != '\a' && bytes[at] != '\x1b') ++at;
        bool stringTerminator = at + 1 < length && bytes[at] == '\x1b' && bytes[at + 1] == '\\';
        // A lone Esc that ends the string is dropped with it, or it would be taken for a press of
        // the Esc key.
        i = stringTerminator ? at + 1 : at;
      } else if (bytes[i + 1] == 'P') {
        while (at < length && !(bytes[at] == '\x1b' && at + 1 < length && bytes[at + 1] == '\\')) ++at;
        // Steps onto the backslash of ESC \; without a terminator the rest of the buffer counts as
        // part of the answer.
        i = at + 1;
      } else {
        while (at < length && !(bytes[at] >= 0x40 && bytes[at] <= 0x7E)) ++at;
        i = at;
      }
      continue;
    }
    if (count < room) kept[count++] = static_cast<Byte>(bytes[i]);
  }
  return count;
}

// A variable set to an empty string counts as not set.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

void QueryEmulator(int input, EmulatorClues& clues, char* name, int capacity, char* palette, size_t paletteCapacity) {
  clues.terminalType = std::getenv("TERM");
  clues.vteWindow = Set("VTE_VERSION");
  clues.kittyWindow = Set("KITTY_WINDOW_ID");
  clues.alacrittyWindow = Set("ALACRITTY_WINDOW_ID");
  clues.insideScreen = Set("STY");
  clues.insideTmux = Set("TMUX");
  WriteToTerminalNow(emulatorQueries, sizeof emulatorQueries - 1, QueryWaitMillis);
  if (palette != nullptr) WriteToTerminalNow(paletteQueries, sizeof paletteQueries - 1, QueryWaitMillis);
  // Has to go out after the palette's queries: its answer ends the reading, and asked earlier it
  // would end it before the palette's answers were in.
  WriteToTerminalNow(lastQuery, sizeof lastQuery - 1, QueryWaitMillis);
  static char answers[2048];
  int length = 0;
  // One deadline for all the reads together, so answers that trickle in cannot stretch the wait.
  const long long deadline = MonotonicMicros() + AnswerWaitMicros;
  bool complete = false;
  while (!complete && length < static_cast<int>(sizeof answers)) {
    long long left = deadline - MonotonicMicros();
    if (left <= 0) break;
    pollfd waiting{input, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(left / 1000) + 1) <= 0) break;
    ssize_t got = read(input, answers + length, sizeof answers - static_cast<size_t>(length));
    if (got <= 0) break;
    length += static_cast<int>(got);
    complete = ReadEmulatorAnswers(answers, length, name, capacity, clues.deviceKind);
  }
  // Needed when the loop ended before any read: this call is then what empties name and sets the
  // device kind to -1.
  ReadEmulatorAnswers(answers, length, name, capacity, clues.deviceKind);
  // Points into the caller's buffer, which has to last as long as the clues are used.
  clues.reportedName = name;
  if (palette != nullptr) ReadPaletteAnswers(answers, length, palette, paletteCapacity);
  KeyReading& keys = terminalPlatform.keys;
  keys.next = 0;
  // Takes the place of whatever the key buffer held; the key reading hands out these bytes before
  // it reads from the terminal again. Bytes beyond the buffer's size are dropped.
  keys.count = KeepTypedBytes(answers, length, keys.buffer, static_cast<int>(sizeof keys.buffer));
}

Emulator EmulatorInUse() { return inUse.emulator; }

// Must run before StartColours, which asks DirectColourTypeInUse while choosing its colour values.
void SetEmulatorInUse(const EmulatorClues& clues) {
  inUse.emulator = IdentifyEmulator(clues);
  inUse.multiplexed = Multiplexed(clues);
}

const char* DirectColourTypeInUse() { return inUse.multiplexed ? nullptr : DirectColourType(inUse.emulator); }

}  // namespace console
