#pragma once
#include <cstdint>
#include <string>

#include "platform/shell.h"

namespace game {

// The two screen modes, by the values the dialog and the F key store.
enum class ScreenModeKind : int32_t { FullScreen = 0, Window = 1 };

// The shell state, which every layer above reads, as a fresh program has it.
struct CoreLayerState {
  platform::WindowHandle mainWindow = nullptr;
  bool appActive = false;
  ScreenModeKind screenMode = ScreenModeKind::Window;
  std::string dataFolder;  // the folder that holds files/; empty for the working folder
};

extern CoreLayerState CoreLayer;

// Back to a fresh program's shell state; for tests and tools that run the game more than once.
void ResetCoreLayer();

// Read by every set-up and by each tick; set once when the main window is created.
inline constexpr platform::WindowHandle& MainWindow = CoreLayer.mainWindow;
// Written by the window procedure on activation changes; read by the loop before each tick.
inline constexpr bool& AppActive = CoreLayer.appActive;
inline constexpr ScreenModeKind& ScreenMode = CoreLayer.screenMode;
// Set once before start-up, when the command line names one.
inline constexpr std::string& DataFolder = CoreLayer.dataFolder;

// A data file named as the game names it ("files/sf.dat"): as it is, relative to the working
// folder, or under DataFolder when one was named.
std::string DataPath(const char* file);

}  // namespace game
