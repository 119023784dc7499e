/*
 * Turns the setting text into an output that is never null, falling back to one shared silent
 * object with static storage that callers must not delete.
 */
#include "console/sound/sound_outputs.h"

#include <string_view>

#include "console/sound/pulse_library.h"
#include "console/sound/pulse_output.h"
#include "console/sound/wav_output.h"

namespace console {

namespace {

class SilentOutput final : public SoundOutput {
 public:
  void Tone(long long, int) override {}
  bool Heard() const override { return false; }
  void Close() override {}
};

SilentOutput silence;

SoundOutput* OrSilence(SoundOutput* output) { return output != nullptr ? output : &silence; }

}  // namespace

SoundOutput* OpenSoundOutput(const char* setting) {
  std::string_view chosen = setting != nullptr ? setting : "auto";
  // A server that seems absent gives silence without a connection being started.
  if (chosen == "auto") return PulseServerMayBeThere() ? OrSilence(OpenPulseOutput(PulseWait::Briefly)) : &silence;
  if (chosen == "pulse") return OrSilence(OpenPulseOutput(PulseWait::Fully));
  // The size test sends "wav:" without a path to silence; "wav:a.wav" passes on "a.wav".
  if (chosen.starts_with("wav:") && chosen.size() > 4) return OpenWavOutput(setting + 4);
  return &silence;  // "off", and anything not understood
}

}  // namespace console
