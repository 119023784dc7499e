// The key strings of a terminfo entry as the key decoder's table: which key and which
// modifiers each string stands for, the strings left out, and the entries installed
// with the terminal library read through it and decoded.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminfo_key_strings.h"

namespace {

using console::KeyString;
using console::KeyStringTable;
using console::NamedKey;
using console::TerminfoString;

KeyStringTable TableOf(const std::vector<TerminfoString>& strings) {
  KeyStringTable table;
  console::BuildKeyStringTable(strings.data(), static_cast<int>(strings.size()), table);
  return table;
}

// Compares length and bytes together, so a prefix does not match. The first match wins, which
// hides a later duplicate, and the pointer is good only while the table lives.
const KeyString* Find(const KeyStringTable& table, const std::string& bytes) {
  for (int i = 0; i < table.count; ++i)
    if (std::string(reinterpret_cast<const char*>(table.strings[i].bytes), static_cast<size_t>(table.strings[i].length)) == bytes)
      return &table.strings[i];
  return nullptr;
}

struct Expected {
  std::string bytes;
  NamedKey key;
  int modifiers;
};

// Checks only that the listed strings are there with the right meaning. Extra entries in the table
// go unnoticed, so a test about strings left out must also check the count.
void ExpectKeys(const KeyStringTable& table, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    // Drops the leading ESC to keep the trace printable. An empty string would make substr throw.
    SCOPED_TRACE(e.bytes.substr(1));
    const KeyString* found = Find(table, e.bytes);
    // Leaves this helper at the first string not found, before the null pointer is used; the
    // calling test itself goes on.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->key, e.key);
    EXPECT_EQ(found->modifiers, e.modifiers);
  }
}

// Relies on the function keys having their own numbers as enum values, F1 being 1.
NamedKey F(int n) { return static_cast<NamedKey>(n); }

TEST(TerminfoKeyStringsTest, CountsTheFunctionKeysAsXtermEntriesDo) {
  // Twelve keys to a group: plain, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift. For kf63, (63 - 1) /
  // 12 is 5 with 2 over, so it is the third key of the last group: Alt+Shift+F3.
  KeyStringTable table = TableOf({{"kf1", "\x1bOP"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[1;2P"}, {"kf24", "\x1b[24;2~"},
                                  {"kf25", "\x1b[1;5P"}, {"kf37", "\x1b[1;6P"}, {"kf49", "\x1b[1;3P"}, {"kf60", "\x1b[24;3~"},
                                  {"kf61", "\x1b[1;4P"}, {"kf63", "\x1b[1;4R"}});
  using console::AltHeld, console::CtrlHeld, console::ShiftHeld;
  ExpectKeys(table, {{"\x1bOP", F(1), 0}, {"\x1b[24~", F(12), 0}, {"\x1b[1;2P", F(1), ShiftHeld},
                     {"\x1b[24;2~", F(12), ShiftHeld}, {"\x1b[1;5P", F(1), CtrlHeld},
                     {"\x1b[1;6P", F(1), CtrlHeld | ShiftHeld}, {"\x1b[1;3P", F(1), AltHeld},
                     {"\x1b[24;3~", F(12), AltHeld}, {"\x1b[1;4P", F(1), AltHeld | ShiftHeld},
                     {"\x1b[1;4R", F(3), AltHeld | ShiftHeld}});
}

// urxvt and the Linux console send Shift+F1..F10 as the strings their entries give as
// kf11..kf20.
TEST(TerminfoKeyStringsTest, CountsTheFunctionKeysAsTheVt220DidInEntriesThatEndAtF20) {
  // With nothing above kf20, kf11 to kf20 are Shift with the number less ten. So kf12 is Shift+F2
  // here, though the same string is plain F12 in the test above.
  KeyStringTable table = TableOf({{"kf1", "\x1b[11~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
                                  {"kf13", "\x1b[25~"}, {"kf20", "\x1b[34~"}});
  using console::ShiftHeld;
  ExpectKeys(table, {{"\x1b[11~", F(1), 0}, {"\x1b[21~", F(10), 0}, {"\x1b[23~", F(1), ShiftHeld},
                     {"\x1b[24~", F(2), ShiftHeld}, {"\x1b[25~", F(3), ShiftHeld}, {"\x1b[34~", F(10), ShiftHeld}});
}

TEST(TerminfoKeyStringsTest, NamesTheCursorAndEditingKeys) {
  KeyStringTable table =
      TableOf({{"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"}, {"kcuf1", "\x1bOC"}, {"khome", "\x1b[1~"},
               {"kend", "\x1b[4~"}, {"kpp", "\x1b[5~"}, {"knp", "\x1b[6~"}, {"kich1", "\x1b[4h"}, {"kdch1", "\x1b[P"},
               {"kcbt", "\x1b[Z"}, {"kent", "\x1bOM"}, {"kDC", "\x1b[3;2~"}, {"kri", "\x1b[1;2A"}, {"kNXT", "\x1b[6;2~"},
               {"ka1", "\x1bOw"}, {"ka3", "\x1bOy"}, {"kc1", "\x1bOq"}, {"kc3", "\x1bOs"}, {"kb2", "\x1bOu"}});
  using console::ShiftHeld;
  ExpectKeys(table, {{"\x1bOA", NamedKey::Up, 0}, {"\x1bOB", NamedKey::Down, 0}, {"\x1bOD", NamedKey::Left, 0},
                     {"\x1bOC", NamedKey::Right, 0}, {"\x1b[1~", NamedKey::Home, 0}, {"\x1b[4~", NamedKey::End, 0},
                     {"\x1b[5~", NamedKey::PageUp, 0}, {"\x1b[6~", NamedKey::PageDown, 0},
                     {"\x1b[4h", NamedKey::Insert, 0}, {"\x1b[P", NamedKey::Delete, 0}, {"\x1b[Z", NamedKey::BackTab, 0},
                     {"\x1bOM", NamedKey::KeypadEnter, 0}, {"\x1b[3;2~", NamedKey::Delete, ShiftHeld},
                     {"\x1b[1;2A", NamedKey::Up, ShiftHeld}, {"\x1b[6;2~", NamedKey::PageDown, ShiftHeld},
                     {"\x1bOw", NamedKey::Home, 0}, {"\x1bOy", NamedKey::PageUp, 0}, {"\x1bOq", NamedKey::End, 0},
                     {"\x1bOs", NamedKey::PageDown, 0}});
  // Twenty strings go in and kb2, the middle of the keypad, gets no entry.
  EXPECT_EQ(table.count, 19);
}

TEST(TerminfoKeyStringsTest, LeavesOutPlainKeysAltFormsOverlongStringsAndOtherCapabilities) {
  // kdch1 is dropped for its one-byte string, as it is kept above with an escape sequence. kf0 and
  // kf64 have well-formed strings and are dropped for their numbers, outside 1 to 63. The string
  // of kf3 is 19 bytes long.
  KeyStringTable table = TableOf({{"kbs", "\x7f"}, {"kdch1", "\x7f"}, {"kf1", "\x1b"}, {"kf2", "\x1b\x1bOQ"},
                                  {"kf3", "\x1b[1234567890123456~"}, {"kf4", nullptr}, {"kf64", "\x1b[99~"},
                                  {"kf0", "\x1b[98~"}, {"cup", "\x1b[%i%p1%d;%p2%dH"}, {"kf5", "\x1b[15~"}});
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(table.strings[0].key, F(5));
}

// The bytes of one string, handed out one by one.
class StringInput final : public console::KeyInput {
 public:
  explicit StringInput(const std::string& bytes) : bytes_(bytes) {}
  // The cast keeps bytes from 0x80 up from turning negative and being taken for the -1 that marks
  // the end.
  int NextByte() override { return next_ < bytes_.size() ? static_cast<console::Byte>(bytes_[next_++]) : -1; }

 private:
  std::string bytes_;
  size_t next_ = 0;
};

// The keys of bytes read at once, settled long after.
std::vector<int> Decode(const KeyStringTable& table, const std::string& bytes) {
  console::KeyDecoder decoder;
  console::UseKeyStrings(decoder, &table);
  console::Byte out[64];
  StringInput input(bytes);
  // The first call runs at time 0 and may hold back an unfinished sequence in the decoder. Its
  // output is copied before the second call, with no input and a much later time, reuses the
  // buffer.
  int got = console::DecodeKeys(decoder, input, 0, out, sizeof out);
  std::vector<int> keys(out, out + got);
  StringInput nothing("");
  got = console::DecodeKeys(decoder, nothing, 100000, out, sizeof out);
  keys.insert(keys.end(), out, out + got);
  return keys;
}

// Entries installed with the terminal library itself (ncurses-base).
TEST(TerminfoKeyStringsTest, ReadsTheEntryOfTheTerminalInUse) {
  struct Case {
    const char* terminal;
    std::string bytes;
    std::vector<int> keys;
  };
  // The same ESC [ 23 ~ gives 0, 84 in the first two entries, where kf11 counts as Shift+F1, but
  // 0, 133 in the xterm one, where it is F11.
  const Case cases[] = {
      {"rxvt-unicode", "\x1b[23~\x1b[25~\x1b[11~\x1b[7~", {0, 84, 0, 86, 0, 59, 0, 71}},
      {"linux", "\x1b\t\x1b[[A\x1b[23~", {0, 15, 0, 59, 0, 84}},
      {"xterm-256color", "\x1b[1;2P\x1bOP\x1b[23~\x1b\t", {0, 84, 0, 59, 0, 133, 0, 165}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    int error = 0;
    // Makes the entry the library's current terminal, so it must come before the read. Passing
    // &error makes a missing entry return an error instead of ending the process.
    ASSERT_EQ(setupterm(c.terminal, STDOUT_FILENO, &error), OK) << "no terminfo entry " << c.terminal;
    KeyStringTable table;
    console::ReadTerminfoKeyStrings(table);
    // Frees the entry before the table is used, so the table must not point into the entry's
    // strings.
    del_curterm(cur_term);
    EXPECT_GT(table.count, 20);
    EXPECT_EQ(Decode(table, c.bytes), c.keys);
  }
}

}  // namespace
