#include "console/terminal/key_decoder.h"

#include "console/code_page_437.h"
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

// A byte that arrives with nothing pending.
void StartKey(KeyDecoder& d, Byte b, Output& out) {
  if (b == Escape || Utf8Length(b) > 0) {
    d.pending[0] = b;
    d.pendingCount = 1;
  } else if (b == 127) {
    Emit(out, 8);  // the terminal's Backspace
  } else if (b == 0) {
    EmitExtended(out, ScanCtrlAt);  // Ctrl-@, as the PC gives it
  } else if (b < 128) {
    Emit(out, b);  // printable, Enter, Tab, Ctrl+letter
  }
  // A stray continuation or a byte that starts no UTF-8 character is dropped.
}

// The first number of a CSI sequence's parameters (1 when absent), or -1 when the
// parameters hold a private marker or an intermediate byte, which no key of ours sends.
int FirstParameter(const Byte* parameters, int length) {
  int value = 0;
  bool seenDigit = false;
  bool first = true;
  for (int i = 0; i < length; ++i) {
    Byte c = parameters[i];
    if (c == ';') {
      first = false;
    } else if (c >= '0' && c <= '9') {
      if (first && value < 1000) {
        value = value * 10 + (c - '0');
        seenDigit = true;
      }
    } else {
      return -1;
    }
  }
  return seenDigit ? value : 1;
}

// Pre: ESC [ parameters final has been read.
void EmitCsiKey(const Byte* parameters, int length, Byte final, Output& out) {
  int number = FirstParameter(parameters, length);
  if (number < 0) return;
  switch (final) {
    case 'A': EmitExtended(out, ScanUp); return;
    case 'B': EmitExtended(out, ScanDown); return;
    case 'C': EmitExtended(out, ScanRight); return;
    case 'D': EmitExtended(out, ScanLeft); return;
    case 'H': EmitExtended(out, ScanHome); return;
    case 'F': EmitExtended(out, ScanEnd); return;
    case 'P': case 'Q': case 'R': case 'S':  // xterm's F1..F4 with a modifier
      EmitExtended(out, static_cast<Byte>(ScanF1 + (final - 'P')));
      return;
    case 'Z': EmitExtended(out, ScanShiftTab); return;
    case '~': break;
    default: return;
  }
  switch (number) {
    case 1: case 7: EmitExtended(out, ScanHome); return;  // 7: rxvt
    case 2: EmitExtended(out, ScanInsert); return;
    case 3: EmitExtended(out, ScanDelete); return;
    case 4: case 8: EmitExtended(out, ScanEnd); return;  // 8: rxvt
    case 5: EmitExtended(out, ScanPageUp); return;
    case 6: EmitExtended(out, ScanPageDown); return;
    case 11: case 12: case 13: case 14: case 15:  // F1..F5 of old xterm and rxvt
      EmitExtended(out, static_cast<Byte>(ScanF1 + (number - 11)));
      return;
    case 17: case 18: case 19: case 20: case 21:  // F6..F10
      EmitExtended(out, static_cast<Byte>(ScanF1 + 5 + (number - 17)));
      return;
    case 23: EmitExtended(out, ScanF11); return;
    case 24: EmitExtended(out, ScanF12); return;
    default: return;
  }
}

// Pre: ESC O (modifier digits) final has been read. The keypad in application mode
// sends SS3 forms too; its keys become what is printed on them.
void EmitSs3Key(Byte final, Output& out) {
  switch (final) {
    case 'A': EmitExtended(out, ScanUp); return;
    case 'B': EmitExtended(out, ScanDown); return;
    case 'C': EmitExtended(out, ScanRight); return;
    case 'D': EmitExtended(out, ScanLeft); return;
    case 'H': EmitExtended(out, ScanHome); return;
    case 'F': EmitExtended(out, ScanEnd); return;
    case 'P': case 'Q': case 'R': case 'S':
      EmitExtended(out, static_cast<Byte>(ScanF1 + (final - 'P')));
      return;
    case 'M': Emit(out, 13); return;
    case 'X': Emit(out, '='); return;
    default:
      if (final >= 'j' && final <= 'y') Emit(out, "*+,-./0123456789"[final - 'j']);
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

// Pre: pending holds ESC and b has just been appended.
void ContinueEscape(KeyDecoder& d, Byte b, Output& out) {
  const Byte* p = d.pending;
  int n = d.pendingCount;
  if (n == 2) {
    if (b == '[' || b == 'O') return;
    // Esc before anything else (an Alt combination, or Esc typed quickly before a key):
    // the Esc on its own, then the byte as a key of its own.
    ClearPending(d);
    Emit(out, Escape);
    Feed(d, b, out);
    return;
  }
  if (p[1] == 'O') {
    if ((b >= '0' && b <= '9') || b == ';') return;  // modifiers, ignored
    ClearPending(d);
    if (IsFinalByte(b))
      EmitSs3Key(b, out);
    else
      Feed(d, b, out);
    return;
  }
  // CSI. The Linux console sends ESC [ [ A .. ESC [ [ E for F1..F5.
  if (n == 3 && b == '[') return;
  if (p[2] == '[') {
    ClearPending(d);
    if (b >= 'A' && b <= 'E')
      EmitExtended(out, static_cast<Byte>(ScanF1 + (b - 'A')));
    else if (!IsFinalByte(b))
      Feed(d, b, out);
    return;
  }
  if (IsParameterOrIntermediate(b)) return;
  if (IsFinalByte(b)) {
    EmitCsiKey(p + 2, n - 3, b, out);
    ClearPending(d);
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
  int code = CodePage437Byte(c);
  if (code >= 0) Emit(out, static_cast<Byte>(code));
}

void Feed(KeyDecoder& d, Byte b, Output& out) {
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

}  // namespace

void ResetKeyDecoder(KeyDecoder& decoder) { decoder = KeyDecoder{}; }

int DecodeKeys(KeyDecoder& decoder, KeyInput& input, long long nowMicros, Byte* out, int room) {
  Output output{out, room};
  // Bytes are read before the pending ones are settled: what has arrived by now may
  // finish a sequence, and a sequence split across reads must not leak as keys.
  // One byte finishes at most three key bytes (ESC, then Ctrl-@ as 0 3).
  while (output.room - output.count >= 3) {
    int b = input.NextByte();
    if (b < 0) break;
    decoder.lastByteMicros = nowMicros;
    Feed(decoder, static_cast<Byte>(b), output);
  }
  long long deadline = SettleDeadline(decoder);
  if (deadline >= 0 && nowMicros >= deadline && output.room - output.count >= 1) {
    if (decoder.pendingCount == 1 && decoder.pending[0] == Escape) Emit(output, Escape);
    ClearPending(decoder);
    decoder.discarding = false;
  }
  return output.count;
}

long long SettleDeadline(const KeyDecoder& decoder) {
  if (decoder.pendingCount == 0 && !decoder.discarding) return -1;
  return decoder.lastByteMicros + EscapeQuietMicros;
}

}  // namespace console
