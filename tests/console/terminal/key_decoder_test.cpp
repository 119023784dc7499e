// The key decoder fed byte strings at given times, compared with the PC key bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

#include "console/screen/code_pages.h"
#include "console/terminal/terminfo_key_strings.h"

namespace {

using console::Byte;

// The bytes of one string, handed out one by one.
class StringInput final : public console::KeyInput {
 public:
  explicit StringInput(const std::string& bytes) : bytes_(bytes) {}
  int NextByte() override { return next_ < bytes_.size() ? static_cast<Byte>(bytes_[next_++]) : -1; }
  size_t left() const { return bytes_.size() - next_; }

 private:
  std::string bytes_;
  size_t next_ = 0;
};

// Bytes that arrive together, at a time in milliseconds.
struct Piece {
  int atMillis;
  std::string bytes;
};

struct Case {
  std::vector<Piece> pieces;
  int endMillis;  // the decoder is asked once more, with nothing new, at this time
  std::vector<int> expected;
  const console::KeyStringTable* keyStrings = nullptr;  // the terminal entry's, if any
};

// ESC as "ESC", other controls and high bytes in hex, so a failing case shows its input.
std::string Describe(const std::vector<Piece>& pieces, int endMillis) {
  std::string text;
  for (const Piece& piece : pieces) {
    text += "at " + std::to_string(piece.atMillis) + " ms: \"";
    for (char c : piece.bytes) {
      Byte b = static_cast<Byte>(c);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      text += b == 27 ? std::string("ESC") : b >= 32 && b < 127 ? std::string(1, c) : std::string(hex);
    }
    text += "\"; ";
  }
  return text + "then at " + std::to_string(endMillis) + " ms";
}

std::vector<int> DecodeCase(const Case& c) {
  console::KeyDecoder decoder;
  console::UseKeyStrings(decoder, c.keyStrings);
  std::vector<int> keys;
  Byte out[64];
  auto decode = [&](const std::string& bytes, int atMillis) {
    StringInput input(bytes);
    int got = console::DecodeKeys(decoder, input, atMillis * 1000LL, out, sizeof out);
    keys.insert(keys.end(), out, out + got);
  };
  for (const Piece& piece : c.pieces) decode(piece.bytes, piece.atMillis);
  decode("", c.endMillis);
  return keys;
}

const std::string Esc = "\x1b";

// One read at time 0, settled long after.
Case At0(const std::string& bytes, std::vector<int> expected) { return {{{0, bytes}}, 100, expected}; }

console::KeyStringTable TableOf(const std::vector<console::TerminfoString>& strings) {
  console::KeyStringTable table;
  console::BuildKeyStringTable(strings.data(), static_cast<int>(strings.size()), table);
  return table;
}

// The key strings of three entries as terminfo has them: urxvt's (function keys counted
// as the VT220 did), st's and the Linux console's.
const console::KeyStringTable urxvtKeys = TableOf({
    {"kf1", "\x1b[11~"}, {"kf2", "\x1b[12~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    {"kf13", "\x1b[25~"}, {"kf14", "\x1b[26~"}, {"kf15", "\x1b[28~"}, {"kf16", "\x1b[29~"}, {"kf17", "\x1b[31~"},
    {"kf18", "\x1b[32~"}, {"kf19", "\x1b[33~"}, {"kf20", "\x1b[34~"}, {"khome", "\x1b[7~"}, {"kend", "\x1b[8~"},
    {"kdch1", "\x1b[3~"}, {"kcuu1", "\x1b[A"}, {"kent", "\x1bOM"}, {"kcbt", "\x1b[Z"}, {"ka1", "\x1bOw"},
    {"ka3", "\x1bOy"}, {"kc1", "\x1bOq"}, {"kc3", "\x1bOs"},
});
const console::KeyStringTable stKeys = TableOf({
    {"kf1", "\x1bOP"}, {"kf13", "\x1b[1;2P"}, {"kf25", "\x1b[1;5P"}, {"kf49", "\x1b[1;3P"}, {"kf63", "\x1b[1;4R"},
    {"kdch1", "\x1b[3~"}, {"kich1", "\x1b[4h"}, {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},
    {"kDC", "\x1b[3;2~"}, {"kbs", "\x7f"}, {"kcuu1", "\x1bOA"},
});
const console::KeyStringTable linuxKeys = TableOf({
    {"kf1", "\x1b[[A"}, {"kf11", "\x1b[23~"}, {"kf13", "\x1b[25~"}, {"kf20", "\x1b[34~"}, {"kcbt", "\x1b\t"},
});
// An entry whose Delete is ESC [ P, which xterm sends for F1 with a modifier.
const console::KeyStringTable deleteAsCsiP = TableOf({{"kdch1", "\x1b[P"}, {"kf1", "\x1bOP"}});

Case WithKeys(const console::KeyStringTable& table, const std::string& bytes, std::vector<int> expected) {
  return {{{0, bytes}}, 100, expected, &table};
}

const Case cases[] = {
    // Ordinary keys and controls.
    At0("aZ~ 1", {'a', 'Z', '~', ' ', '1'}),
    At0("\r", {13}),
    At0("\n", {13}),  // the keypad's Enter from tmux
    At0("\t", {9}),
    At0("\x7f", {8}),
    At0("\x08", {8}),
    At0("\x01\x13\x11\x03\x1a", {1, 19, 17, 3, 26}),
    At0(std::string(1, '\0'), {0, 3}),
    // Esc alone, and Esc before other keys.
    At0(Esc, {27}),
    {{{0, Esc}}, 10, {}},
    {{{0, Esc}}, 25, {27}},
    // Ctrl+Alt with a letter or a sign: Esc and its control byte, the PC's Alt with that key.
    At0(Esc + std::string(1, '\0'), {0, 121}),
    At0(Esc + "\x01" + Esc + "\x11" + Esc + "\x1a" + Esc + "\x05", {0, 30, 0, 16, 0, 44, 0, 18}),
    At0(Esc + "\x1c" + Esc + "\x1d" + Esc + "\x1e" + Esc + "\x1f" + Esc + "\x0b" + "\x0b", {0, 43, 0, 27, 0, 125, 0, 130, 0, 37, 11}),
    {{{0, Esc}, {10, "\x01"}}, 100, {0, 30}},
    {{{0, Esc}, {30, ""}, {40, "\x01"}}, 100, {27, 1}},
    // Alt with Esc, Enter, Backspace and Tab: Esc before the control byte gives the PC's
    // extended keys (0 1, 0 28, 0 14, 0 165), never an Esc.
    At0(Esc + Esc, {0, 1}),
    At0(Esc + Esc + Esc, {0, 1, 27}),
    At0(Esc + Esc + Esc + Esc, {0, 1, 0, 1}),
    {{{0, Esc}, {10, Esc}}, 100, {0, 1}},
    {{{0, Esc}, {30, ""}, {40, Esc}}, 100, {27, 27}},
    At0(Esc + "\r", {0, 28}),
    At0(Esc + "\n", {0, 28}),
    At0(Esc + "\x7f", {0, 14}),
    At0(Esc + "\x08", {0, 14}),
    At0(Esc + "\t", {0, 165}),
    At0(Esc + Esc + "\r", {0, 1, 13}),
    At0(Esc + Esc + std::string(1, '\0'), {0, 1, 0, 3}),
    At0(Esc + "\xC3\xA9", {27, 130}),
    {{{0, Esc}, {30, ""}, {40, "a"}}, 100, {27, 'a'}},
    // Alt with a letter, a digit or a sign: Esc and the character before the Esc is
    // settled. The scan code is the key's, shifted or not; Alt leaves the space bar a space.
    At0(Esc + "x", {0, 45}),
    At0(Esc + "X", {0, 45}),
    {{{0, Esc}, {10, "x"}}, 100, {0, 45}},
    At0(Esc + "q" + Esc + "p" + Esc + "a" + Esc + "l" + Esc + "z" + Esc + "m", {0, 16, 0, 25, 0, 30, 0, 38, 0, 44, 0, 50}),
    At0(Esc + "1" + Esc + "9" + Esc + "0" + Esc + "-" + Esc + "=", {0, 120, 0, 128, 0, 129, 0, 130, 0, 131}),
    At0(Esc + "!" + Esc + "_" + Esc + "+" + Esc + "?", {0, 120, 0, 130, 0, 131, 0, 53}),
    At0(Esc + "," + Esc + "." + Esc + ";" + Esc + "'" + Esc + "`" + Esc + "\\", {0, 51, 0, 52, 0, 39, 0, 40, 0, 41, 0, 43}),
    At0(Esc + "]" + Esc + "{", {0, 27, 0, 26}),
    At0(Esc + "[", {0, 26}),
    At0(Esc + "O", {0, 24}),
    At0(Esc + " ", {' '}),
    At0(Esc + Esc + "x", {27, 0, 45}),
    At0(Esc + Esc + "[", {27, 0, 26}),
    // xterm, CSI and SS3 forms.
    At0(Esc + "[A" + Esc + "[B" + Esc + "[C" + Esc + "[D", {0, 72, 0, 80, 0, 77, 0, 75}),
    At0(Esc + "OA" + Esc + "OB" + Esc + "OC" + Esc + "OD", {0, 72, 0, 80, 0, 77, 0, 75}),
    At0(Esc + "[H" + Esc + "[F" + Esc + "OH" + Esc + "OF", {0, 71, 0, 79, 0, 71, 0, 79}),
    At0(Esc + "[2~" + Esc + "[3~" + Esc + "[5~" + Esc + "[6~", {0, 82, 0, 83, 0, 73, 0, 81}),
    At0(Esc + "OP" + Esc + "OQ" + Esc + "OR" + Esc + "OS", {0, 59, 0, 60, 0, 61, 0, 62}),
    At0(Esc + "[15~" + Esc + "[17~" + Esc + "[18~", {0, 63, 0, 64, 0, 65}),
    At0(Esc + "[19~" + Esc + "[20~" + Esc + "[21~", {0, 66, 0, 67, 0, 68}),
    At0(Esc + "[23~" + Esc + "[24~", {0, 133, 0, 134}),
    At0(Esc + "[Z", {0, 15}),
    // xterm's modifiers, as tmux sends them too: 2 Shift, 3 Alt, 5 Ctrl, the others
    // combinations of them, Alt counting before Ctrl and Ctrl before Shift.
    At0(Esc + "[1;2A" + Esc + "[1;2D" + Esc + "[1;2H" + Esc + "[6;2~", {0, 72, 0, 75, 0, 71, 0, 81}),
    At0(Esc + "[1;5A" + Esc + "[1;5B" + Esc + "[1;5D" + Esc + "[1;5C", {0, 141, 0, 145, 0, 115, 0, 116}),
    At0(Esc + "[1;5H" + Esc + "[1;5F" + Esc + "[5;5~" + Esc + "[6;5~", {0, 119, 0, 117, 0, 132, 0, 118}),
    At0(Esc + "[1;3A" + Esc + "[1;3B" + Esc + "[1;3D" + Esc + "[1;3C", {0, 152, 0, 160, 0, 155, 0, 157}),
    At0(Esc + "[1;3H" + Esc + "[1;3F" + Esc + "[5;3~" + Esc + "[6;3~", {0, 151, 0, 159, 0, 153, 0, 161}),
    At0(Esc + "[2;5~" + Esc + "[3;5~" + Esc + "[2;3~" + Esc + "[3;3~" + Esc + "[3;2~", {0, 146, 0, 147, 0, 162, 0, 163, 0, 83}),
    At0(Esc + "[1;2P" + Esc + "[1;2S" + Esc + "[15;2~" + Esc + "[21;2~", {0, 84, 0, 87, 0, 88, 0, 93}),
    At0(Esc + "[1;5P" + Esc + "[1;5Q" + Esc + "[17;5~" + Esc + "[21;5~", {0, 94, 0, 95, 0, 99, 0, 103}),
    At0(Esc + "[1;3P" + Esc + "[1;3R" + Esc + "[20;3~" + Esc + "[21;3~", {0, 104, 0, 106, 0, 112, 0, 113}),
    At0(Esc + "[23;2~" + Esc + "[24;2~" + Esc + "[23;5~" + Esc + "[24;5~", {0, 135, 0, 136, 0, 137, 0, 138}),
    At0(Esc + "[23;3~" + Esc + "[24;3~", {0, 139, 0, 140}),
    At0(Esc + "[1;6A" + Esc + "[1;4A" + Esc + "[1;7A" + Esc + "[1;8P" + Esc + "[1;9A", {0, 141, 0, 152, 0, 152, 0, 104, 0, 152}),
    At0(Esc + "[1;2Z", {0, 15}),
    // SS3 with the modifier as its number.
    At0(Esc + "O2P" + Esc + "O5Q" + Esc + "O3R" + Esc + "O1;5A" + Esc + "O2M", {0, 84, 0, 95, 0, 106, 0, 141, 13}),
    // Alt as an Esc before a sequence.
    At0(Esc + Esc + "[A" + Esc + Esc + "OA" + Esc + Esc + "[5~" + Esc + Esc + "[6~", {0, 152, 0, 152, 0, 153, 0, 161}),
    At0(Esc + Esc + "OP" + Esc + Esc + "[20~" + Esc + Esc + "[1;5A" + Esc + Esc + "[[A", {0, 104, 0, 112, 0, 152, 0, 104}),
    {{{0, Esc + Esc}, {5, "[1;5"}, {10, "B"}}, 100, {0, 160}},
    // rxvt: Shift with the arrows as a..d after CSI, Ctrl as a..d after SS3; the numbered
    // keys end in $ with Shift, ^ with Ctrl, @ with both.
    At0(Esc + "[a" + Esc + "[b" + Esc + "[c" + Esc + "[d", {0, 72, 0, 80, 0, 77, 0, 75}),
    At0(Esc + "Oa" + Esc + "Ob" + Esc + "Oc" + Esc + "Od", {0, 141, 0, 145, 0, 116, 0, 115}),
    At0(Esc + "[7^" + Esc + "[8^" + Esc + "[5^" + Esc + "[6^" + Esc + "[2^" + Esc + "[3^", {0, 119, 0, 117, 0, 132, 0, 118, 0, 146, 0, 147}),
    At0(Esc + "[7$" + Esc + "[3$" + Esc + "[5$", {0, 71, 0, 83, 0, 73}),
    At0(Esc + "[11^" + Esc + "[21^" + Esc + "[23^" + Esc + "[24^" + Esc + "[23$" + Esc + "[24$", {0, 94, 0, 103, 0, 137, 0, 138, 0, 135, 0, 136}),
    At0(Esc + "[11@" + Esc + Esc + "[11^" + Esc + Esc + "[c", {0, 94, 0, 104, 0, 157}),
    // tmux and screen, rxvt, old xterm.
    At0(Esc + "[1~" + Esc + "[4~" + Esc + "[7~" + Esc + "[8~", {0, 71, 0, 79, 0, 71, 0, 79}),
    At0(Esc + "[11~" + Esc + "[12~" + Esc + "[13~" + Esc + "[14~", {0, 59, 0, 60, 0, 61, 0, 62}),
    // The Linux console: F1..F5, and Shift+F1..F8 sent as F13..F20.
    At0(Esc + "[[A" + Esc + "[[B" + Esc + "[[C" + Esc + "[[D" + Esc + "[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}),
    At0(Esc + "[25~" + Esc + "[26~" + Esc + "[28~" + Esc + "[29~", {0, 84, 0, 85, 0, 86, 0, 87}),
    At0(Esc + "[31~" + Esc + "[32~" + Esc + "[33~" + Esc + "[34~", {0, 88, 0, 89, 0, 90, 0, 91}),
    // The keypad in application mode: its digit keys, which send digits with NumLock on,
    // give their cursor functions as the PC's grey keys do, 5 nothing; Enter and the
    // signs keep their modifiers.
    At0(Esc + "OM" + Esc + "Ok" + Esc + "Oj" + Esc + "Ol" + Esc + "Om" + Esc + "Oo" + Esc + "OX", {13, '+', '*', ',', '-', '/', '='}),
    At0(Esc + "Ox" + Esc + "Or" + Esc + "Ot" + Esc + "Ov" + Esc + "Ou", {0, 72, 0, 80, 0, 75, 0, 77}),
    At0(Esc + "Ow" + Esc + "Oq" + Esc + "Oy" + Esc + "Os" + Esc + "Op" + Esc + "On", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}),
    At0(Esc + "O3M" + Esc + "O5M" + Esc + "O2M" + Esc + Esc + "OM" + Esc + "O5x" + Esc + "O3y", {0, 28, 10, 13, 0, 28, 0, 141, 0, 153}),
    WithKeys(urxvtKeys, Esc + "Ow" + Esc + "Oy" + Esc + "Oq" + Esc + "Os" + Esc + Esc + "Ow", {0, 71, 0, 73, 0, 79, 0, 81, 0, 151}),
    // xterm's modifyOtherKeys, CSI 27;mod;code~: Ctrl-E, Ctrl-X, Ctrl-R, the Ctrl-K and
    // Ctrl-Q pairs and Shift with letters as the PC gives them.
    At0(Esc + "[27;5;101~" + Esc + "[27;5;120~" + Esc + "[27;5;114~", {5, 24, 18}),
    At0(Esc + "[27;5;107~x" + Esc + "[27;5;113~r" + Esc + "[27;5;113~" + Esc + "[27;5;99~", {11, 'x', 17, 'r', 17, 3}),
    At0(Esc + "[27;2;65~" + Esc + "[27;2;97~" + Esc + "[27;2;33~" + Esc + "[27;1;104~", {'A', 'A', '!', 'h'}),
    At0(Esc + "[27;6;69~" + Esc + "[27;7;101~" + Esc + "[27;3;120~" + Esc + "[27;9;113~", {5, 0, 18, 0, 45, 0, 16}),
    At0(Esc + "[27;3;13~" + Esc + "[27;3;127~" + Esc + "[27;3;9~" + Esc + "[27;3;27~", {0, 28, 0, 14, 0, 165, 0, 1}),
    At0(Esc + "[27;5;13~" + Esc + "[27;5;127~" + Esc + "[27;5;9~" + Esc + "[27;2;9~" + Esc + "[27;5;27~", {10, 127, 0, 148, 0, 15, 27}),
    At0(Esc + "[27;5;50~" + Esc + "[27;5;64~" + Esc + "[27;5;91~" + Esc + "[27;5;92~" + Esc + "[27;5;93~", {0, 3, 0, 3, 27, 28, 29}),
    At0(Esc + "[27;5;54~" + Esc + "[27;5;45~" + Esc + "[27;5;32~" + Esc + "[27;5;49~" + Esc + "[27;5;46~", {30, 31, ' '}),
    At0(Esc + "[27;2;201~" + Esc + "[27;5;8364~" + Esc + "[27;5~" + Esc + "[27;5;1~" + "z", {144, 'z'}),
    At0(Esc + Esc + "[27;5;101~", {0, 18}),
    // The "CSI u" form: CSI code;mod u, the modifiers' lock bits and sub-parameters passed over.
    At0(Esc + "[101;5u" + Esc + "[120;5u" + Esc + "[114;5u" + Esc + "[107;5ux" + Esc + "[113;5uc", {5, 24, 18, 11, 'x', 17, 'c'}),
    At0(Esc + "[97;2u" + Esc + "[65;2u" + Esc + "[97u" + Esc + "[27u" + Esc + "[13u" + Esc + "[9u", {'A', 'A', 'a', 27, 13, 9}),
    At0(Esc + "[13;3u" + Esc + "[127;3u" + Esc + "[9;3u" + Esc + "[27;3u" + Esc + "[9;2u", {0, 28, 0, 14, 0, 165, 0, 1, 0, 15}),
    At0(Esc + "[97:65;2u" + Esc + "[97;5:1u" + Esc + "[97;69u" + Esc + "[113;131u" + Esc + "[57399;5u", {'A', 1, 1, 0, 16}),
    At0(Esc + "[233;2u" + Esc + "[99999999999;5u" + "k", {130, 'k'}),
    // kitty's codes for the keypad: the digits and signs as printed, Enter, then the
    // cursor keys, with their modifiers; KP_Begin gives nothing.
    At0(Esc + "[57399u" + Esc + "[57408u" + Esc + "[57409u" + Esc + "[57413u" + Esc + "[57416u" + Esc + "[57415u", {'0', '9', '.', '+', ',', '='}),
    At0(Esc + "[57414u" + Esc + "[57414;3u" + Esc + "[57414;5u" + Esc + "[57427u" + Esc + "[57428u", {13, 0, 28, 10}),
    At0(Esc + "[57419u" + Esc + "[57420u" + Esc + "[57417u" + Esc + "[57418u" + Esc + "[57419;5u", {0, 72, 0, 80, 0, 75, 0, 77, 0, 141}),
    At0(Esc + "[57421u" + Esc + "[57422u" + Esc + "[57423u" + Esc + "[57424u" + Esc + "[57425u" + Esc + "[57426;3u", {0, 73, 0, 81, 0, 71, 0, 79, 0, 82, 0, 163}),
    // The terminal's own key strings come first: urxvt's Shift+F1..F10, and its F1 and
    // Home; st's Delete and Insert; the Linux console's Shift+Tab.
    WithKeys(urxvtKeys, Esc + "[23~" + Esc + "[24~" + Esc + "[25~" + Esc + "[26~" + Esc + "[34~", {0, 84, 0, 85, 0, 86, 0, 87, 0, 93}),
    WithKeys(urxvtKeys, Esc + "[11~" + Esc + "[21~" + Esc + "[7~" + Esc + "[8~" + Esc + "OM" + Esc + "[Z", {0, 59, 0, 68, 0, 71, 0, 79, 13, 0, 15}),
    WithKeys(urxvtKeys, Esc + Esc + "[11~" + Esc + Esc + "[23~" + Esc + Esc + "OM", {0, 104, 0, 104, 0, 28}),
    WithKeys(urxvtKeys, Esc + "[23$" + Esc + "[11^" + Esc + "[1;5A" + Esc + "x" + Esc + "[", {0, 135, 0, 94, 0, 141, 0, 45, 0, 26}),
    WithKeys(stKeys, Esc + "[3~" + Esc + "[4h" + Esc + "[1~" + Esc + "[4~" + Esc + "[3;2~", {0, 83, 0, 82, 0, 71, 0, 79, 0, 83}),
    WithKeys(stKeys, Esc + "OP" + Esc + "[1;2P" + Esc + "[1;5P" + Esc + "[1;3P" + Esc + "[1;4R" + "\x7f", {0, 59, 0, 84, 0, 94, 0, 104, 0, 106, 8}),
    WithKeys(deleteAsCsiP, Esc + "[P" + Esc + "OP" + Esc + "[1;5P", {0, 83, 0, 59, 0, 94}),
    WithKeys(linuxKeys, Esc + "\t" + Esc + "[[A" + Esc + "[23~" + Esc + "[25~" + Esc + "[34~", {0, 15, 0, 59, 0, 84, 0, 86, 0, 93}),
    {{{0, Esc + "[2"}, {5, "3"}, {10, "~"}}, 100, {0, 84}, &urxvtKeys},
    {{{0, Esc + "[2"}, {30, ""}}, 100, {}, &urxvtKeys},
    // Alt with P and ]; and answers to the start's queries that came late, eaten up to
    // their BEL or ESC \ (urxvt ends them with an Esc alone), the keys around them kept.
    At0(Esc + "P" + Esc + "Px" + Esc + "]" + Esc + "]a" + Esc + Esc + "P", {0, 25, 0, 25, 'x', 0, 27, 0, 27, 'a', 27, 0, 25}),
    At0("a" + Esc + "P>|XTerm(379)" + Esc + "\\b", {'a', 'b'}),
    At0(Esc + "]4;1;rgb:cdcd/0000/0000\a" + "c" + Esc + "]4;12;rgb:5c5c/5c5c/ffff" + Esc + "\\d", {'c', 'd'}),
    At0(Esc + "]4;1;rgb:cdcd/0000/0000" + Esc + Esc + "[?1;2c" + "e" + Esc + "]4;2;rgb:0000/cdcd/0000" + Esc, {'e'}),
    {{{0, Esc + "P>|foot(1."}, {5, "16)" + Esc}, {10, "\\f"}}, 100, {'f'}},
    {{{0, Esc + "]4;1;rgb:cd"}, {30, ""}, {40, "g"}}, 100, {'g'}},
    // One longer than any answer ends after 256 bytes, and what follows is keys again.
    At0(Esc + "]1" + std::string(300, 'z') + "h", [] {
      std::vector<int> keys(300 - 257, 'z');
      keys.push_back('h');
      return keys;
    }()),
    // Unknown sequences are swallowed whole, the keys around them kept.
    At0(Esc + "[99~a", {'a'}),
    At0("b" + Esc + "[1;5E" + Esc + "[G" + Esc + "Oz" + Esc + "[[Zc", {'b', 'c'}),
    At0(Esc + "[?1;2c" + Esc + "[<0;10;5M" + Esc + "[1;2$y" + Esc + "[30~" + Esc + "[1;5E", {}),
    At0(Esc + "[" + std::string(60, '7') + "~d", {'d'}),
    At0(Esc + "[Ax", {0, 72, 'x'}),
    At0(Esc + "[1" + Esc + "[A", {0, 72}),
    // Sequences that arrive in pieces.
    {{{0, Esc}, {5, "["}, {10, "A"}}, 100, {0, 72}},
    {{{0, Esc}, {20, "["}, {40, "1"}, {60, "~"}}, 100, {0, 71}},
    {{{0, Esc + "[1"}, {3, "5"}, {6, "~"}}, 100, {0, 63}},
    {{{0, Esc + "O"}, {2, "P"}}, 100, {0, 59}},
    {{{0, Esc + "[["}, {2, "A"}}, 100, {0, 59}},
    // Bytes read later than the quiet time still finish a sequence already begun: they
    // may have arrived long before they were read.
    {{{0, Esc}, {40, "[A"}}, 100, {0, 72}},
    // A sequence left unfinished for the quiet time is dropped.
    {{{0, Esc + "[1"}, {30, ""}}, 100, {}},
    // UTF-8 characters that code page 437 has, and ones it has not.
    At0("\xC3\xA9\xC3\xBC\xC2\xA3\xC3\x9F", {130, 129, 156, 225}),
    At0("\xE2\x96\x91\xE2\x95\x94\xC2\xA0\xCE\xB1", {176, 201, 255, 224}),
    At0("\xE2\x82\xAC" "a\xF0\x9F\x98\x80" "b", {'a', 'b'}),
    {{{0, "\xC3"}, {5, "\xA9"}}, 100, {130}},
    {{{0, "\xE2\x96"}, {5, "\x88"}}, 100, {219}},
    // Broken UTF-8 is dropped without taking the next key with it.
    At0("\xA9" "a\xFF" "b\xC3" "c\xC0\x80" "d", {'a', 'b', 'c', 'd'}),
    At0("\xE0\x80\x80" "e", {'e'}),
    {{{0, "\xC3"}, {30, ""}, {40, "\xA9" "f"}}, 100, {'f'}},
};

TEST(KeyDecoderTest, DecodesEachCaseOfTheTable) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.pieces, c.endMillis));
    EXPECT_EQ(DecodeCase(c), c.expected);
  }
}

// A typed character is taken into the screen's code page: Cyrillic in 866, where é is
// none; in 437 the other way round.
TEST(KeyDecoderTest, TypedCharactersAreTakenIntoTheScreensCodePage) {
  const std::string typed = "\xD0\x96\xD1\x8F\xC3\xA9" "a";  // Ж я é a
  console::SetScreenCodePage(866);
  EXPECT_EQ(DecodeCase(At0(typed, {})), (std::vector<int>{0x86, 0xEF, 'a'}));
  EXPECT_EQ(DecodeCase(At0(Esc + "\xD0\x96", {})), (std::vector<int>{27, 0x86}));
  console::SetScreenCodePage(437);
  EXPECT_EQ(DecodeCase(At0(typed, {})), (std::vector<int>{0x82, 'a'}));
}

TEST(KeyDecoderTest, SettlesPendingBytesAtTheQuietTime) {
  console::KeyDecoder decoder;
  EXPECT_EQ(console::SettleDeadline(decoder), -1);
  Byte out[8];
  StringInput escape(Esc);
  EXPECT_EQ(console::DecodeKeys(decoder, escape, 1000, out, sizeof out), 0);
  EXPECT_EQ(console::SettleDeadline(decoder), 1000 + console::EscapeQuietMicros);
  StringInput nothing("");
  EXPECT_EQ(console::DecodeKeys(decoder, nothing, 1000 + console::EscapeQuietMicros, out, sizeof out), 1);
  EXPECT_EQ(out[0], 27);
  EXPECT_EQ(console::SettleDeadline(decoder), -1);
}

TEST(KeyDecoderTest, LeavesWhatDoesNotFitInTheInput) {
  console::KeyDecoder decoder;
  StringInput input(Esc + "[Aab");
  constexpr int room = console::MostKeyBytesPerByte + 1;
  Byte out[room];
  ASSERT_EQ(console::DecodeKeys(decoder, input, 0, out, room), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 72);
  EXPECT_EQ(input.left(), 2u);
  ASSERT_EQ(console::DecodeKeys(decoder, input, 0, out, room), 2);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], 'b');
}

}  // namespace
