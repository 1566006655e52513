#include "app/startup.h"

#include "app/main_window.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/reset.h"
#include "gfx/texture.h"
#include "platform/window.h"

namespace game {

bool StartUp() {
  CreateMainWindow();
  if (!InitGraphics()) return false;
  LoadSystemTextures();
  // Input: InitInput comes here, before the audio; its failure ends the program.

  // Without sound or music the game runs silent: their results do not matter.
  InitSound();
  InitMusic();
  ResetGarden();
  return true;
}

void RunTick() {
  ClearFrame();
  if (BeginFrame()) {
    RunGameFrame();
    EndFrame();
  }
  PresentFrame();
  TickSoundCooldowns();
}

void ShutDown() {
  // The music plays through the sound device: it goes first.
  ReleaseMusic();
  ReleaseSound();
  // Input: ReleaseInput comes here, between the sound and the graphics.
  ReleaseGraphics();
  platform::GetWindowSystem().DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

}  // namespace game
