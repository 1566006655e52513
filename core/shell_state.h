#pragma once
#include <cstdint>

#include "core/data_folder.h"
#include "platform/shell.h"

namespace game {

// The two screen modes, by the values the dialog and the F key store.
enum class ScreenModeKind : int32_t { FullScreen = 0, Window = 1 };

// The shell state, which every layer above reads, as a fresh program has it.
struct CoreLayerState {
  platform::WindowHandle mainWindow = nullptr;
  bool appActive = false;
  ScreenModeKind screenMode = ScreenModeKind::Window;
  DataFolders dataFolders;  // where the game's files are; the working folder alone at first
};

extern CoreLayerState CoreLayer;

// Back to a fresh program's shell state; for tests and tools that run the game more than once.
void ResetCoreLayer();

// Read by every set-up and by each tick; set once when the main window is created.
inline constexpr platform::WindowHandle& MainWindow = CoreLayer.mainWindow;
// Written by the window procedure on activation changes; read by the loop before each tick.
inline constexpr bool& AppActive = CoreLayer.appActive;
inline constexpr ScreenModeKind& ScreenMode = CoreLayer.screenMode;

}  // namespace game
