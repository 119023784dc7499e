#pragma once
// Pushing the screen model to the backend. It is pushed whenever the program waits; long
// work (a window move through a large chapter, a line of gigabytes) also pushes it each
// time it has changed and the last push is older than a frame, so what that work shows
// meanwhile, the new page and the loading message, reaches the screen.
namespace console {

void PresentScreen();
// Pushes the model if it changed since the last push and that is older than a frame;
// a model with blinking cells each frame, so that a backend that draws the blinking
// itself keeps them blinking through long work.
void PresentIfStale();

constexpr long long StalePresentMicros = 20000;
// How long blinking text shows and then hides: 16 frames each at the 70 Hz of the PC's
// text mode.
constexpr long long BlinkHalfPeriodMicros = 228571;

// Starts over as before the first push, with a clock that starts again (the headless
// console's, at each start).
void ForgetLastPresent();

}  // namespace console
