#include "app/main_window.h"

#include <ctime>

#include "core/random.h"
#include "core/shell_state.h"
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

// Auto-repeat is not filtered: every repeated key-down acts again.
void HandleKey(uint32_t key) {
  switch (key) {
    case KEY_ESCAPE:
      platform::GetShell().PostQuitMessage(0);
      break;
    case KEY_F:
      ScreenMode = (ScreenMode + 1) % 2;
      ResetDevice();
      ApplyScreenMode(ScreenMode);
      break;
    case KEY_F1:
      SaveGarden(SAVE_FILE);
      break;
    case KEY_F2:
      LoadGarden(SAVE_FILE);
      break;
    case KEY_F5:
      GrowthSpeed = (GrowthSpeed + 1) % 2;
      break;
    default:
      break;
  }
}

}  // namespace

void CreateMainWindow() {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  MainWindow = windows.CreateWindow(WINDOW_TITLE, MainWindowProc);
  windows.SetWindowIcon(MainWindow, WINDOW_ICON_FILE);
}

void MainWindowProc(const platform::Message& message) {
  using platform::MessageKind;
  switch (message.kind) {
    case MessageKind::Create:
      SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
      break;
    case MessageKind::Destroy:
      platform::GetShell().PostQuitMessage(0);
      break;
    case MessageKind::ActivateApp:
      AppActive = (message.wParam & 0xFFFFu) != 0;
      if (AppActive) RecoverLostDevice();
      break;
    case MessageKind::KeyDown:
      HandleKey(message.wParam);
      break;
    default:
      break;
  }
  platform::GetWindowSystem().DefaultWindowProcedure(message);
}

void ApplyScreenMode(int32_t mode) {
  if (mode != 0 && mode != 1) return;
  platform::GetWindowSystem().SetScreenForm(
      MainWindow, mode == 0 ? platform::ScreenForm::FullScreen : platform::ScreenForm::Window);
}

}  // namespace game
