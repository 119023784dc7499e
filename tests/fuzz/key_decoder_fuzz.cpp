// Any terminal bytes, arriving in pieces at any times: the decoder gives whole PC keys
// only (an extended key's 0 always with its scan code), never more than the room given,
// and leaves nothing pending once the terminal has been quiet long enough.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/terminal/key_decoder.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::KeyDecoder decoder;
  console::ResetKeyDecoder(decoder);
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
    int room = 3 + (header & 0x3F);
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
