#include "app/startup.h"

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/screen_mode_dialog.h"
#include "audio/audio_state.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/shell_state.h"
#include "garden/garden_state.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/graphics_state.h"
#include "gfx/reset.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace game {

int32_t RunProgram(std::optional<ScreenModeKind> chosen) {
  // START, or a dialog that could not be shown, goes on with ScreenMode as the dialog left it.
  if (chosen) {
    ScreenMode = *chosen;
  } else if (ShowScreenModeDialog() == ID_EXIT) {
    return 0;
  }
  if (!StartUp()) return 0;
  const int32_t exitCode = RunMainLoop(RunTick, ReportFrameRate);
  ShutDown();
  return exitCode;
}

bool StartUp() {
  CreateMainWindow();
  if (!InitGraphics()) return false;
  // A missing atlas is reported by a message box and leaves the sprites untextured.
  LoadSystemTextures();
  if (!InitInput()) return false;
  // COM, which music players elsewhere need started at this point: ours needs nothing.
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

void ReportFrameRate(float count) { FormatTextSlot(0, count); }

void ReleaseAll() {
  // The music plays through the sound device, which must outlive it.
  ReleaseMusic();
  ReleaseSound();
  ReleaseInput();
  ReleaseGraphics();
  // COM would be taken down here: nothing to do for ours.
}

void ShutDown() {
  platform::GetWindowSystem().ShowSystemCursor(true);
  ReleaseAll();
  // The process would close it on its way out; tools and tests go on running.
  platform::GetWindowSystem().DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

void ResetGameState() {
  ResetCoreLayer();
  ResetInputLayer();
  ResetGraphicsLayer();
  ResetAudioLayer();
  ResetGardenLayer();
  MainLoop = {};
}

}  // namespace game
