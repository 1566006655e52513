/*
 * Holds the state before start-up: no window, inactive, window mode.
 */
#include "core/shell_state.h"

namespace game {

platform::WindowHandle MainWindow = nullptr;
bool AppActive = false;
int32_t ScreenMode = 1;

}  // namespace game
