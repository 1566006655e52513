// The program: the game on the SDL backend, or a replay on the null backend.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "core/data_folder.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system/windows.h"
#include "program/options.h"
#include "program/record.h"
#include "program/replay.h"
#include "program/screenshot.h"

namespace {

// The window's scale, brought down to the largest whose client area the desktop's usable part
// holds, rather than a window reaching off the screen. The plain window is never questioned.
uint32_t FittingScale(const platform::sdl::SdlBackend& backend, uint32_t wanted) {
  if (wanted == 1) return 1;
  int32_t width = 0, height = 0;
  backend.UsableDesktopSize(&width, &height);
  const uint32_t scale = platform::system::FittingWindowScale(wanted, width, height);
  if (scale != wanted) {
    std::fprintf(stderr,
                 "garden: --scale %u does not fit the desktop's usable %d x %d: the window opens "
                 "at --scale %u, %d x %d\n",
                 wanted, width, height, scale, platform::CLIENT_WIDTH * static_cast<int32_t>(scale),
                 platform::CLIENT_HEIGHT * static_cast<int32_t>(scale));
  }
  return scale;
}

// What the environment named for a display, as the line that says none came of it shows.
std::string DisplaysTried() {
  std::string tried;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(variable);
    const bool named = value != nullptr && *value != '\0';
    if (!named && std::string_view(variable) == "SDL_VIDEODRIVER") continue;
    if (!tried.empty()) tried += ", ";
    tried += std::string(variable) + (named ? std::string("=") + value : " unset");
  }
  return tried;
}

}  // namespace

int main(int argc, char** argv) {
  game::CommandLine line;
  if (const std::optional<int> ended = program::TakeCommandLine(argc, argv, line)) return *ended;
  // Headless, from a script, on the null backend: no display, no dialog.
  if (!line.replay.empty()) return program::RunReplay(line);
  platform::sdl::SdlBackend backend(line.verbose);
  if (!backend.DisplayAvailable()) {
    std::fprintf(stderr,
                 "garden: no display is available (%s): the game needs a window on an X11 or "
                 "Wayland desktop\n",
                 DisplaysTried().c_str());
    return program::EXIT_CANNOT_RUN;
  }
  backend.SetWindowScale(FittingScale(backend, line.scale));
  // The game played keeps the player's garden; a replay keeps to the folder the command line
  // gave it, the working folder unless --data-dir named another.
  std::optional<std::string> chosen;
  if (!line.dataFolder.empty()) chosen = line.dataFolder;
  game::UseDataFolders(game::FindDataFolders(chosen));
  const program::ScreenshotKey screenshots;
  program::Recording recording;
  if (!line.record.empty()) {
    std::string fault;
    if (!recording.Start(line.record, fault)) {
      std::fprintf(stderr, "garden: %s\n", fault.c_str());
      return program::EXIT_UNUSABLE;
    }
  }
  return game::RunProgram(line.screenMode);
}
