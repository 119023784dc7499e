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

bool PausesUntilKey(int milliseconds, int count) {
  CheckBreak();
  long long now = Backend().NowMicros();
  const long long start = chainDeadline >= 0 && now <= chainDeadline + ChainSlackMicros ? chainDeadline : now;
  const long long step = static_cast<long long>(milliseconds > 0 ? milliseconds : 0) * 1000;
  const long long end = start + step * (count > 0 ? count : 0);
  PresentScreen();
  while (!KeyWaiting()) {
    if (Backend().NowMicros() >= end) {
      chainDeadline = end;
      return false;
    }
    Backend().WaitForKeyUntil(end);
    CheckBreak();
  }
  // The key came in pause number ceil((now - start) / step), counting from 1.
  now = Backend().NowMicros();
  long long pauses = step > 0 ? (now - start + step - 1) / step : count;
  if (pauses < 1) pauses = 1;
  if (pauses > count) pauses = count;
  chainDeadline = start + step * pauses;
  Backend().SleepUntil(chainDeadline);
  CheckBreak();
  return true;
}

void ToneOn(int hertz) { Sound().Tone(Backend().NowMicros(), hertz); }

void ToneOff() { Sound().Tone(Backend().NowMicros(), 0); }

bool SoundHeard() { return Sound().Heard(); }

}  // namespace console
