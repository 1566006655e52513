#pragma once
// Under a real display server window changes and cursor moves arrive as later events;
// the dummy driver applies them at once. Pumps SDL's events until the condition holds,
// a bounded number of times, and answers whether it did.
#include <SDL.h>

namespace backend_test {

template <typename Condition>
bool Settle(Condition condition) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (condition()) return true;
    SDL_PumpEvents();
    SDL_Delay(5);
  }
  return condition();
}

inline bool HeadlessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "dummy") == 0;
}

}  // namespace backend_test
