// The program: the game on the SDL backend, or a replay on the null backend.
#include <cstdio>

#include "app/startup.h"
#include "platform/sdl/sdl_backend.h"
#include "program/replay.h"

int main(int argc, char** argv) {
  // Headless, from a script, on the null backend: no display, no dialog.
  if (program::ReplayRequested(argc, argv)) return program::RunReplay(argc, argv);
  platform::sdl::SdlBackend backend;
  if (!backend.DisplayAvailable()) {
    std::fprintf(stderr,
                 "garden: no display is available: the game needs a window on an X11 or Wayland "
                 "desktop (DISPLAY or WAYLAND_DISPLAY)\n");
    return 0;
  }
  return game::RunProgram();
}
