#pragma once
// The one main window: its procedure with the hotkeys, the recovery after a lost device, and
// the two screen forms.
#include <cstdint>

#include "core/shell_state.h"
#include "platform/shell.h"

namespace game {

// Class name and title alike, a space first.
constexpr const char* WINDOW_TITLE = " ポロネミカ";
constexpr const char* WINDOW_ICON_FILE = "files/icon32.dds";
constexpr const char* SAVE_FILE = "files/sf.dat";

// Virtual-key codes of the window hotkeys.
constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t KEY_F = 70;
constexpr uint32_t KEY_F1 = 112;
constexpr uint32_t KEY_F2 = 113;
constexpr uint32_t KEY_F5 = 116;
// The program's screenshot key, which the window leaves alone.
constexpr uint32_t KEY_F12 = 123;

// Creates the main window in the window form, with its icon, into MainWindow.
void CreateMainWindow();

// Create seeds the random generator from the time; activation after a lost device waits for
// it and resets it; Esc and the close box quit with 0; F flips the screen mode, F1 saves (once
// a reset or a load gave the grid a garden; before, it says so and leaves the file), F2 loads,
// F5 flips the growth speed. Every message then gets the default handling.
void MainWindowProc(const platform::Message& message);

// Full screen or the window; a value that is neither does nothing.
void ApplyScreenMode(ScreenModeKind mode);

}  // namespace game
