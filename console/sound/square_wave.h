#pragma once
// The speaker's square wave: tone changes rendered as 16-bit mono samples. Shared by
// the sound outputs, so every output sounds the same and keeps the same timing.
#include <cstdint>

namespace console {

constexpr int SampleRate = 48000;
// About a fifth of full scale: clearly audible, never harsh.
constexpr int16_t SquareAmplitude = 6000;

// A tone change as the speaker received it: hertz 0 is silence.
struct ToneStamp {
  long long atMicros;
  int hertz;
};

// The sample at which a change falls that came offsetMicros after the first change of
// a burst of sound (rounded to the nearest sample).
long long SampleAtOffset(long long offsetMicros);

// The wave between calls: the tone that sounds and where it stands in its cycle.
struct SquareWave {
  int hertz = 0;
  int phase = 0;  // position in the cycle, in 1/SampleRate of a cycle; the first half is high
  int sign = 0;   // sign of the last sample written: 1, -1, or 0 in silence
};

// Switches to hertz (0, or a tone outside the audible range, is silence). A new tone
// starts a fresh half-wave, the opposite way from the last sample, so the change sounds
// exactly where it was stamped. The same tone again keeps its phase.
void SetTone(SquareWave& wave, int hertz);

// Writes count samples of the wave into out.
void RenderSquareWave(SquareWave& wave, int16_t* out, int count);

}  // namespace console
