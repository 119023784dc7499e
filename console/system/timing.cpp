#include "console/system/timing.h"

#include "console/backend.h"
#include "console/console.h"
#include "console/screen/presenting.h"

namespace console {

namespace {

// A pause that starts within this time of the previous deadline continues its chain.
constexpr long long ChainSlackMicros = 1000;
long long chainDeadline = -1;

}  // namespace

void ForgetPauseChain() { chainDeadline = -1; }

void Pause(int milliseconds) {
  CheckBreak();
  // The clock is read before the screen is shown, so the time the terminal takes to
  // update is part of the pause rather than added to it.
  long long now = Backend().NowMicros();
  long long start = chainDeadline >= 0 && now <= chainDeadline + ChainSlackMicros ? chainDeadline : now;
  chainDeadline = start + static_cast<long long>(milliseconds > 0 ? milliseconds : 0) * 1000;
  PresentScreen();
  Backend().SleepUntil(chainDeadline);
  CheckBreak();
}

void ToneOn(int hertz) { Sound().Tone(Backend().NowMicros(), hertz); }

void ToneOff() { Sound().Tone(Backend().NowMicros(), 0); }

}  // namespace console
