// The key decoder fed byte strings at given times, compared with the PC key bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"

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

const Case cases[] = {
    // Ordinary keys and controls.
    At0("aZ~ 1", {'a', 'Z', '~', ' ', '1'}),
    At0("\r", {13}),
    At0("\n", {10}),
    At0("\t", {9}),
    At0("\x7f", {8}),
    At0("\x08", {8}),
    At0("\x01\x13\x11\x03\x1a", {1, 19, 17, 3, 26}),
    At0(std::string(1, '\0'), {0, 3}),
    // Esc alone, and Esc before other keys.
    At0(Esc, {27}),
    {{{0, Esc}}, 10, {}},
    {{{0, Esc}}, 25, {27}},
    At0(Esc + Esc, {27, 27}),
    At0(Esc + "a", {27, 'a'}),
    At0(Esc + "\r", {27, 13}),
    At0(Esc + std::string(1, '\0'), {27, 0, 3}),
    {{{0, Esc}, {30, ""}, {40, "a"}}, 100, {27, 'a'}},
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
    // Modifiers are ignored.
    At0(Esc + "[1;5A" + Esc + "[1;2D" + Esc + "[1;3H", {0, 72, 0, 75, 0, 71}),
    At0(Esc + "[1;2P" + Esc + "[1;5S" + Esc + "O5Q", {0, 59, 0, 62, 0, 60}),
    At0(Esc + "[5;5~" + Esc + "[3;2~" + Esc + "[15;2~", {0, 73, 0, 83, 0, 63}),
    // tmux and screen, rxvt, old xterm.
    At0(Esc + "[1~" + Esc + "[4~" + Esc + "[7~" + Esc + "[8~", {0, 71, 0, 79, 0, 71, 0, 79}),
    At0(Esc + "[11~" + Esc + "[12~" + Esc + "[13~" + Esc + "[14~", {0, 59, 0, 60, 0, 61, 0, 62}),
    // The Linux console.
    At0(Esc + "[[A" + Esc + "[[B" + Esc + "[[C" + Esc + "[[D" + Esc + "[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}),
    // The keypad in application mode.
    At0(Esc + "OM" + Esc + "Op" + Esc + "Oy" + Esc + "Ok", {13, '0', '9', '+'}),
    // Unknown sequences are swallowed whole, the keys around them kept.
    At0(Esc + "[99~a", {'a'}),
    At0("b" + Esc + "[1;5E" + Esc + "[G" + Esc + "Oz" + Esc + "[[Zc", {'b', 'c'}),
    At0(Esc + "[?1;2c" + Esc + "[<0;10;5M" + Esc + "[2$~", {}),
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
  Byte out[4];
  ASSERT_EQ(console::DecodeKeys(decoder, input, 0, out, 4), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 72);
  EXPECT_EQ(input.left(), 2u);
  ASSERT_EQ(console::DecodeKeys(decoder, input, 0, out, 4), 2);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], 'b');
}

}  // namespace
