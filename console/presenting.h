#pragma once
// Pushing the screen model to the backend. It is pushed whenever the program waits; a
// long piece of work that only polls the keyboard (a window move through a large
// chapter) also pushes it now and then, so what it shows meanwhile, the loading
// message, reaches the screen.
namespace console {

void PresentScreen();
// Pushes the model if the last push is older than StalePresentMicros.
void PresentIfStale();

constexpr long long StalePresentMicros = 40000;

}  // namespace console
