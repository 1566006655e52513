#include "app/startup.h"

#include "app/main_window.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/shell_state.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/reset.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace game {

bool StartUp() {
  CreateMainWindow();
  if (!InitGraphics()) return false;
  LoadSystemTextures();
  if (!InitInput()) return false;
  // Without sound or music the game runs silent: their results do not matter.
  InitSound();
  InitMusic();
  // A font that cannot be made only leaves its text undrawn.
  CreateFonts();
  // The game draws its own cursor.
  platform::GetWindowSystem().ShowSystemCursor(false);
  return true;
}

void RunTick() {
  int32_t left = 0, top = 0;
  platform::GetWindowSystem().ClientOrigin(MainWindow, &left, &top);
  UpdateInput(left, top);
  ClearFrame();
  if (BeginFrame()) {
    if (RunGameFrame()) platform::GetShell().PostQuitMessage(0);
    EndFrame();
  }
  PresentFrame();
  // Clicks last one tick, drawn or not.
  InputPressed.mouseLeft = 0;
  InputPressed.mouseRight = 0;
  TickSoundCooldowns();
}

void ShutDown() {
  platform::GetWindowSystem().ShowSystemCursor(true);
  // The music plays through the sound device: it goes first.
  ReleaseMusic();
  ReleaseSound();
  ReleaseInput();
  ReleaseGraphics();
  platform::GetWindowSystem().DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

}  // namespace game
