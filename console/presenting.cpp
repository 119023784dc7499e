/*
 * Stamps the time after handing the screen to the backend, so a polling caller presents again only
 * once that stamp is stale.
 */
#include "console/presenting.h"

#include "console/backend.h"
#include "console/screen_model.h"

namespace console {

namespace {

long long lastPresentMicros = 0;

}  // namespace

void PresentScreen() {
  Backend().Present(screen);
  lastPresentMicros = Backend().NowMicros();
}

void PresentIfStale() {
  if (Backend().NowMicros() - lastPresentMicros > StalePresentMicros) PresentScreen();
}

}  // namespace console
