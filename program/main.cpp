// The program: installs the SDL backend and runs the game on it.
#include <cstdio>

#include "app/startup.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  platform::sdl::SdlBackend backend;
  if (!backend.DisplayAvailable()) {
    std::fprintf(stderr,
                 "garden: no display is available: the game needs a window on an X11 or Wayland "
                 "desktop (DISPLAY or WAYLAND_DISPLAY)\n");
    return 0;
  }
  return game::RunProgram();
}
