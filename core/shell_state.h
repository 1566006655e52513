#pragma once
#include <cstdint>

#include "platform/shell.h"

namespace game {

// The shell state, which every layer above reads, as a fresh program has it.
struct CoreLayerState {
  platform::WindowHandle mainWindow = nullptr;
  bool appActive = false;
  int32_t screenMode = 1;
};

extern CoreLayerState CoreLayer;

// Back to a fresh program's shell state; for tests and tools that run the game more than once.
void ResetCoreLayer();

// Read by every set-up and by each tick; set once when the main window is created.
inline constexpr platform::WindowHandle& MainWindow = CoreLayer.mainWindow;
// Written by the window procedure on activation changes; read by the loop before each tick.
inline constexpr bool& AppActive = CoreLayer.appActive;
// 0 full screen, 1 window.
inline constexpr int32_t& ScreenMode = CoreLayer.screenMode;

}  // namespace game
