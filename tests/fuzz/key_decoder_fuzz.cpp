// Any terminal bytes, arriving in pieces at any times, with or without a terminal
// entry's key strings: the decoder gives whole PC keys only (an extended key's 0 always
// with its scan code), never more than the room given, and leaves nothing pending once
// the terminal has been quiet long enough.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminfo_key_strings.h"

namespace {

class PieceInput final : public console::KeyInput {
 public:
  const uint8_t* bytes = nullptr;
  size_t count = 0;
  int NextByte() override {
    if (count == 0) return -1;
    --count;
    return *bytes++;
  }
};

void CheckKeys(const console::Byte* out, int got, int room) {
  if (got < 0 || got > room) std::abort();
  for (int i = 0; i < got; ++i)
    if (out[i] == 0 && ++i >= got) std::abort();  // a 0 is never left without its scan code
}

// Key strings of the kinds terminal entries have: xterm's, urxvt's (Shift+F1 as F11),
// st's (Delete as ESC [ P, Insert as ESC [ 4 h), one that is the start of another, and
// one that starts like Alt with a letter.
const console::TerminfoString entryStrings[] = {
    {"kf1", "\x1bOP"},     {"kf11", "\x1b[23~"},   {"kf13", "\x1b[25~"},  {"kf20", "\x1b[34~"}, {"kdch1", "\x1b[P"},
    {"kich1", "\x1b[4h"},  {"khome", "\x1b[1~"},   {"kend", "\x1b[1~5"},  {"kent", "\x1bOM"},   {"kcbt", "\x1b\t"},
    {"kpp", "\x1bx[5"},   {"kDC", "\x1b[3;2~"},
};

const console::KeyStringTable& EntryKeys() {
  static console::KeyStringTable table;
  static bool built = false;
  if (!built) console::BuildKeyStringTable(entryStrings, sizeof entryStrings / sizeof entryStrings[0], table);
  built = true;
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::KeyDecoder decoder;
  console::ResetKeyDecoder(decoder);
  // The first byte, when odd, gives the decoder the entry's key strings.
  if (size > 0 && (data[0] & 1)) console::UseKeyStrings(decoder, &EntryKeys());
  PieceInput input;
  long long now = 0;
  console::Byte out[64];
  // Each piece: one byte of header (its length and the quiet time before it), then its bytes.
  size_t at = 0;
  while (at < size) {
    uint8_t header = data[at++];
    size_t length = header & 0x0F;
    if (length > size - at) length = size - at;
    now += (header >> 4) * 4000;  // 0 to 60 ms of quiet
    input.bytes = data + at;
    input.count = length;
    at += length;
    int room = console::MostKeyBytesPerByte + (header & 0x3F);
    if (room > static_cast<int>(sizeof out)) room = sizeof out;
    int got;
    do {
      got = console::DecodeKeys(decoder, input, now, out, room);
      CheckKeys(out, got, room);
    } while (got > 0 || input.count > 0);
  }
  now += console::EscapeQuietMicros + 1;
  int got = console::DecodeKeys(decoder, input, now, out, sizeof out);
  CheckKeys(out, got, sizeof out);
  if (console::SettleDeadline(decoder) != -1) std::abort();
  return 0;
}
