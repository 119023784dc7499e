#include "console/terminal/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_state.h"

namespace console {

namespace {

// How long a wait that watched the keyboard and saw nothing stands for a look at it.
constexpr long long FreshLookMicros = 200;

KeyReading& keys = terminalPlatform.keys;

bool Fill() {
  if (keys.noInputSeenMicros >= 0) {
    bool fresh = MonotonicMicros() - keys.noInputSeenMicros < FreshLookMicros;
    keys.noInputSeenMicros = -1;
    if (fresh) return false;
  }
  const int input = terminalPlatform.device.input;
  pollfd waiting{input, POLLIN, 0};
  if (poll(&waiting, 1, 0) <= 0) return false;
  ssize_t got = read(input, keys.buffer, sizeof keys.buffer);
  if (got > 0) {
    keys.next = 0;
    keys.count = static_cast<int>(got);
    return true;
  }
  // The end of the input or a read error: the terminal has gone, as on a hang-up.
  if (got == 0 || (errno != EINTR && errno != EAGAIN)) breakRequested = 1;
  return false;
}

class TerminalBytes final : public KeyInput {
 public:
  int NextByte() override {
    if (keys.next == keys.count && !Fill()) return -1;
    return keys.buffer[keys.next++];
  }
};

TerminalBytes bytes;

}  // namespace

int DecodeTerminalKeys(long long nowMicros, Byte* out, int room) {
  return DecodeKeys(keys.decoder, bytes, nowMicros, out, room);
}

void ResetTerminalKeys() { ResetKeyDecoder(keys.decoder); }

long long TerminalKeysSettleDeadline() { return SettleDeadline(keys.decoder); }

void SawNoInput(long long atMicros) { keys.noInputSeenMicros = atMicros; }

}  // namespace console
