#include "app/startup.h"

#include "app/main_window.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/reset.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "platform/window.h"

namespace game {

bool StartUp() {
  CreateMainWindow();
  if (!InitGraphics()) return false;
  LoadSystemTextures();
  // A font that cannot be made only leaves its text undrawn.
  CreateFonts();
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
}

void ShutDown() {
  ReleaseGraphics();
  platform::GetWindowSystem().DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

}  // namespace game
