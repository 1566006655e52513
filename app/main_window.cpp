#include "app/main_window.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "core/data_folder.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "core/wrap.h"
#include "garden/garden.h"
#include "garden/save_file.h"
#include "gfx/device.h"
#include "gfx/reset.h"
#include "platform/window.h"

namespace game {
namespace {

constexpr uint32_t RECOVERY_WAIT_MS = 120;

// Waits without a limit until the device can be reset, then resets it unconditionally.
void RecoverLostDevice() {
  if (!DeviceLost(true)) return;
  while (DeviceLost(false)) platform::GetShell().Sleep(RECOVERY_WAIT_MS);
  ResetDevice();
  ApplyScreenMode(ScreenMode);
}

// The save file in the player's folder, whose folders a first save there makes.
std::string SavePath() {
  const std::string path = OwnDataFile(SAVE_FILE);
  // One that cannot be made shows in the save's own line about the file.
  if (!CurrentDataFolders().own.empty()) MakeParentFolders(path);
  return path;
}

// Before a reset or a load the grid holds only zeros: saved, they would put a field of black
// seeds over the player's last garden. Nothing is made then, not even the save's folder.
void SaveGardenOnKey() {
  if (!GridHoldsGarden) {
    std::fprintf(stderr, "garden: no garden to save yet; %s is left as it is\n",
                 OwnDataFile(SAVE_FILE).c_str());
    return;
  }
  SaveGarden(SavePath());
}

// Auto-repeat is not filtered: every repeated key-down acts again.
void HandleKey(uint32_t key) {
  switch (key) {
    case KEY_ESCAPE: platform::GetShell().PostQuitMessage(0); break;
    case KEY_F:
      ScreenMode = static_cast<ScreenModeKind>(WrapAdd(static_cast<int32_t>(ScreenMode), 1) % 2);
      ResetDevice();
      ApplyScreenMode(ScreenMode);
      break;
    case KEY_F1: SaveGardenOnKey(); break;
    case KEY_F2: LoadGarden(OwnDataFile(SAVE_FILE)); break;
    case KEY_F5: GrowthSpeed = WrapAdd(GrowthSpeed, 1) % 2; break;
    default: break;
  }
}

}  // namespace

void CreateMainWindow() {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  int32_t desktopWidth = 0, desktopHeight = 0;
  windows.DesktopSize(&desktopWidth, &desktopHeight);
  // The corner goes where a 640x480 rectangle would be centred: a little right of and below
  // where ApplyScreenMode centres the whole window. The window system makes the window round
  // its client area, so the outer size is its business here.
  MainWindow = windows.CreateWindow(WINDOW_TITLE, MainWindowProc,
                                    desktopWidth / 2 - platform::CLIENT_WIDTH / 2,
                                    desktopHeight / 2 - platform::CLIENT_HEIGHT / 2);
  windows.SetWindowIcon(MainWindow, FindDataFile(WINDOW_ICON_FILE).c_str());
}

void MainWindowProc(const platform::Message& message) {
  using platform::MessageKind;
  switch (message.kind) {
    case MessageKind::Create: SeedRandom(static_cast<uint32_t>(std::time(nullptr))); break;
    case MessageKind::Destroy: platform::GetShell().PostQuitMessage(0); break;
    case MessageKind::ActivateApp:
      AppActive = (message.wParam & 0xFFFFu) != 0;
      if (AppActive) RecoverLostDevice();
      break;
    case MessageKind::KeyDown: HandleKey(message.wParam); break;
    default: break;
  }
  platform::GetWindowSystem().DefaultWindowProcedure(message);
}

void ApplyScreenMode(ScreenModeKind mode) {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  if (mode == ScreenModeKind::FullScreen) {
    windows.SetScreenForm(MainWindow, platform::ScreenForm::FullScreen);
    return;
  }
  if (mode != ScreenModeKind::Window) return;
  windows.SetScreenForm(MainWindow, platform::ScreenForm::Window);
  // Centred by its outer size.
  const platform::FrameExtents frame = windows.WindowFrame(MainWindow);
  const int32_t width = platform::CLIENT_WIDTH + frame.left + frame.right;
  const int32_t height = platform::CLIENT_HEIGHT + frame.top + frame.bottom;
  int32_t desktopWidth = 0, desktopHeight = 0;
  windows.DesktopSize(&desktopWidth, &desktopHeight);
  windows.PlaceWindow(MainWindow, (desktopWidth - width) / 2, (desktopHeight - height) / 2);
}

}  // namespace game
