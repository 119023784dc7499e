#pragma once
// Pushing the screen model to the backend. It is pushed whenever the program waits; long
// work (a window move through a large chapter, a line of gigabytes) also pushes it each
// time it has changed and the last push is older than a frame, so what that work shows
// meanwhile, the new page and the loading message, reaches the screen.
namespace console {

void PresentScreen();
// Pushes the model if it changed since the last push and that is older than a frame.
void PresentIfStale();

constexpr long long StalePresentMicros = 20000;

// Starts over as before the first push, with a clock that starts again (the headless
// console's, at each start).
void ForgetLastPresent();

}  // namespace console
