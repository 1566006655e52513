#pragma once
// The dialog before everything else: window or full screen, START or EXIT.
#include <cstdint>

#include "platform/dialog.h"

namespace game {

constexpr int32_t SCREEN_MODE_DIALOG_ID = 101;
constexpr int32_t ID_START = 1006;
constexpr int32_t ID_EXIT = 1005;
constexpr int32_t ID_WINDOW = 1002;
constexpr int32_t ID_FULL_SCREEN = 1003;
constexpr int32_t ID_SCREEN_MODE_GROUP = -1;

// Dialog 101 as the resource has it.
extern const platform::DialogTemplate SCREEN_MODE_DIALOG;

// Shows dialog 101 modally: ID_START, ID_EXIT, or -1 when it could not be shown.
int32_t ShowScreenModeDialog();

// "ウィンドウ" checked at the start; the radio buttons set ScreenMode as they are clicked;
// only START and EXIT end the dialog (Esc and the close box do nothing), and a dialog taken
// away ends as EXIT.
bool ScreenModeDialogProc(platform::DialogHandle dialog, const platform::DialogMessage& message);

}  // namespace game
