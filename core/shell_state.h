#pragma once
#include <cstdint>

#include "platform/shell.h"

namespace game {

// Read by every set-up and by each tick; set once when the main window is created.
extern platform::WindowHandle MainWindow;
// Written by the window procedure on activation changes; read by the loop before each tick.
extern bool AppActive;
// 0 full screen, 1 window.
extern int32_t ScreenMode;

}  // namespace game
