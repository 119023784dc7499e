/*
 * Turns the terminal entry's key capabilities into a table of escape strings, each with its key
 * and modifiers. ReadTerminfoKeyStrings lists the capability names, function keys first, asks the
 * terminal library for their strings and hands the list to BuildKeyStringTable, which needs
 * nothing else. That scans the whole list to settle how function keys are numbered, then adds
 * entries in list order. The terminal library must have loaded its entry before the strings are
 * asked for.
 */
#include "console/terminal/terminfo_key_strings.h"

#include <curses.h>
#include <term.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

struct NamedCapability {
  const char* name;
  NamedKey key;
  int modifiers;
};

constexpr NamedCapability editingKeys[] = {
    {"kcuu1", NamedKey::Up, 0},        {"kcud1", NamedKey::Down, 0},        {"kcub1", NamedKey::Left, 0},
    {"kcuf1", NamedKey::Right, 0},     {"khome", NamedKey::Home, 0},        {"kend", NamedKey::End, 0},
    {"kpp", NamedKey::PageUp, 0},      {"knp", NamedKey::PageDown, 0},      {"kich1", NamedKey::Insert, 0},
    {"kdch1", NamedKey::Delete, 0},    {"kcbt", NamedKey::BackTab, 0},      {"kent", NamedKey::KeypadEnter, 0},
    {"kri", NamedKey::Up, ShiftHeld},  {"kind", NamedKey::Down, ShiftHeld}, {"kLFT", NamedKey::Left, ShiftHeld},
    {"kRIT", NamedKey::Right, ShiftHeld}, {"kHOM", NamedKey::Home, ShiftHeld}, {"kEND", NamedKey::End, ShiftHeld},
    {"kPRV", NamedKey::PageUp, ShiftHeld}, {"kNXT", NamedKey::PageDown, ShiftHeld},
    {"kIC", NamedKey::Insert, ShiftHeld},  {"kDC", NamedKey::Delete, ShiftHeld},
    // The keypad's corners, where the entry names them: the cursor functions of 7 9 1 3.
    {"ka1", NamedKey::Home, 0},        {"ka3", NamedKey::PageUp, 0},        {"kc1", NamedKey::End, 0},
    {"kc3", NamedKey::PageDown, 0},
};

constexpr int MostFunctionKeys = 63;
constexpr int KeysPerModifier = 12;
// The modifiers of xterm's function key groups: kf1.., kf13.., kf25.., kf37.., kf49.., kf61..
constexpr int groupModifiers[] = {0, ShiftHeld, CtrlHeld, CtrlHeld | ShiftHeld, AltHeld, AltHeld | ShiftHeld};

// The number of a function key's capability (kf1 .. kf63), or 0 for another name.
int FunctionKeyNumber(const char* name) {
  // Requiring a first digit of 1 to 9 turns away kf0 and the signs and spaces strtol would accept.
  if (name[0] != 'k' || name[1] != 'f' || name[2] < '1' || name[2] > '9') return 0;
  char* end = nullptr;
  long number = std::strtol(name + 2, &end, 10);
  return *end == '\0' && number >= 1 && number <= MostFunctionKeys ? static_cast<int>(number) : 0;
}

// Takes a single escape sequence of two bytes or more: plain control characters, a lone Esc and
// strings with a second Esc are refused.
bool UsableKeyString(const char* value) {
  if (value == nullptr || value[0] != '\x1b' || value[1] == '\0') return false;
  size_t length = std::strlen(value);
  return length <= KeyString::Capacity && std::strchr(value + 1, '\x1b') == nullptr;
}

void Add(KeyStringTable& table, const char* value, NamedKey key, int modifiers) {
  // Once the table is full, later strings are dropped silently, so list order decides which stay.
  if (!UsableKeyString(value) || table.count == KeyStringTable::Capacity) return;
  KeyString& entry = table.strings[table.count++];
  // The terminator is not copied; a string may fill all of bytes, so length marks its end.
  entry.length = static_cast<int>(std::strlen(value));
  std::memcpy(entry.bytes, value, static_cast<size_t>(entry.length));
  entry.key = key;
  entry.modifiers = modifiers;
}

// Whether the entry counts its function keys as the VT220 did (see the header).
bool Vt220Numbering(const TerminfoString* strings, int count) {
  int highest = 0;
  bool modifiedF13 = false;
  for (int i = 0; i < count; ++i) {
    int number = FunctionKeyNumber(strings[i].name);
    // Names without a string must not count: the list always runs to kf63, which would otherwise
    // be the highest every time.
    if (number == 0 || strings[i].value == nullptr) continue;
    if (number > highest) highest = number;
    if (number == 13 && std::strchr(strings[i].value, ';') != nullptr) modifiedF13 = true;
  }
  // With strings up to kf20 and no semicolon in kf13's, this is true; a highest of 12 or 24 makes
  // it false.
  return highest >= 13 && highest <= 20 && !modifiedF13;
}

void AddFunctionKey(KeyStringTable& table, const char* value, int number, bool vt220) {
  // Here kf11 becomes Shift with key 1 and kf20 Shift with key 10. The casts rely on NamedKey
  // numbering the function keys from 1.
  if (vt220 && number > 10) {
    Add(table, value, static_cast<NamedKey>(number - 10), ShiftHeld);
    return;
  }
  // For kf30, 29 / 12 gives group 2 (Ctrl) and 29 % 12 + 1 gives key 6. The last, kf63, falls in
  // group 5, the end of groupModifiers.
  int group = (number - 1) / KeysPerModifier;
  int key = (number - 1) % KeysPerModifier + 1;
  Add(table, value, static_cast<NamedKey>(key), groupModifiers[group]);
}

}  // namespace

void BuildKeyStringTable(const TerminfoString* strings, int count, KeyStringTable& table) {
  table.count = 0;
  bool vt220 = Vt220Numbering(strings, count);
  for (int i = 0; i < count; ++i) {
    const TerminfoString& string = strings[i];
    if (int number = FunctionKeyNumber(string.name); number > 0) {
      AddFunctionKey(table, string.value, number, vt220);
      continue;
    }
    for (const NamedCapability& capability : editingKeys)
      if (std::strcmp(string.name, capability.name) == 0) Add(table, string.value, capability.key, capability.modifiers);
  }
}

void ReadTerminfoKeyStrings(KeyStringTable& table) {
  constexpr int EditingCount = sizeof editingKeys / sizeof editingKeys[0];
  static char functionNames[MostFunctionKeys][8];
  TerminfoString strings[MostFunctionKeys + EditingCount];
  int count = 0;
  for (int number = 1; number <= MostFunctionKeys; ++number) {
    std::snprintf(functionNames[number - 1], sizeof functionNames[0], "kf%d", number);
    strings[count++] = {functionNames[number - 1], nullptr};
  }
  for (const NamedCapability& capability : editingKeys) strings[count++] = {capability.name, nullptr};
  for (TerminfoString& string : strings) {
    const char* value = tigetstr(string.name);
    // tigetstr returns -1 for a name that is not a string capability; value then stays nullptr, as
    // for an absent one, and Add skips it.
    if (value != reinterpret_cast<const char*>(-1)) string.value = value;
  }
  BuildKeyStringTable(strings, count, table);
}

}  // namespace console
