#include "console/sound/square_wave.h"

namespace console {

namespace {

// Tones above this are not heard (and would alias at this sample rate): they are silence.
constexpr int HighestHertz = 20000;

}  // namespace

long long SampleAtOffset(long long offsetMicros) {
  return (offsetMicros * SampleRate + 500000) / 1000000;
}

void SetTone(SquareWave& wave, int hertz) {
  if (hertz < 1 || hertz > HighestHertz) hertz = 0;
  if (hertz == wave.hertz) return;
  wave.hertz = hertz;
  wave.phase = wave.sign > 0 ? SampleRate / 2 : 0;
}

void RenderSquareWave(SquareWave& wave, int16_t* out, int count) {
  if (wave.hertz == 0) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    wave.sign = 0;
    return;
  }
  for (int i = 0; i < count; ++i) {
    wave.sign = wave.phase < SampleRate / 2 ? 1 : -1;
    out[i] = static_cast<int16_t>(wave.sign * SquareAmplitude);
    wave.phase += wave.hertz;
    if (wave.phase >= SampleRate) wave.phase -= SampleRate;
  }
}

}  // namespace console
