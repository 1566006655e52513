/*
 * Describes the start-up dialog as data and handles its messages. ShowScreenModeDialog hands the
 * template and ScreenModeDialogProc to the dialog system, which calls the procedure back with
 * messages. The answer leaves by two ways: the radio buttons write the global ScreenMode, while
 * START and EXIT become the dialog's result.
 */
#include "app/screen_mode_dialog.h"

#include <iterator>

#include "core/shell_state.h"

namespace game {
namespace {

using namespace platform;

constexpr uint32_t CONTROL = STYLE_CHILD | STYLE_VISIBLE;

constexpr DialogItem SCREEN_MODE_ITEMS[] = {
    {ID_START, ControlClass::Button, CONTROL | BUTTON_DEFAULT_PUSH | STYLE_TABSTOP, "START", 8, 64,
     72, 16},
    {ID_EXIT, ControlClass::Button, CONTROL | BUTTON_PUSH | STYLE_TABSTOP, "EXIT", 8, 88, 72, 16},
    {ID_SCREEN_MODE_GROUP, ControlClass::Button, CONTROL | BUTTON_GROUP_BOX | STYLE_GROUP,
     "画面モード", 8, 8, 72, 48},
    {ID_WINDOW, ControlClass::Button, CONTROL | BUTTON_AUTO_RADIO, "ウィンドウ", 16, 24, 43, 10},
    {ID_FULL_SCREEN, ControlClass::Button, CONTROL | BUTTON_AUTO_RADIO, "フルスクリーン", 16, 40,
     58, 10},
};

}  // namespace

const DialogTemplate SCREEN_MODE_DIALOG = {
    SCREEN_MODE_DIALOG_ID,
    STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODALFRAME | DIALOG_CENTER |
        DIALOG_SETFONT,
    0,
    0,
    90,
    115,
    9,
    "ＭＳ Ｐゴシック",
    "画面モードを選んで下さい",
    1041,
    SCREEN_MODE_ITEMS,
};

int32_t ShowScreenModeDialog() {
  return GetDialogSystem().ShowDialog(SCREEN_MODE_DIALOG, ScreenModeDialogProc, 0);
}

bool ScreenModeDialogProc(DialogHandle dialog, const DialogMessage& message) {
  DialogSystem& dialogs = GetDialogSystem();
  switch (message.kind) {
    // Only the mark is set here; ScreenMode is not written, so the two agree only while ScreenMode
    // is still Window when the dialog opens.
    case DialogMessageKind::InitDialog:
      // The starting ScreenMode is the window.
      dialogs.CheckButton(dialog, ID_WINDOW, true);
      return true;
    case DialogMessageKind::Command:
      // The whole wParam: only a click (notification 0) matches an id.
      switch (message.wParam) {
        // The notification sits above the low 16 bits: notification 1 from ID_WINDOW gives 65536 +
        // 1002 = 66538, which falls to the default.
        case ID_WINDOW: ScreenMode = ScreenModeKind::Window; break;
        case ID_FULL_SCREEN: ScreenMode = ScreenModeKind::FullScreen; break;
        case ID_EXIT: dialogs.EndDialog(dialog, ID_EXIT); break;
        case ID_START: dialogs.EndDialog(dialog, ID_START); break;
        default: break;  // ID_CANCEL from Esc or the close box too
      }
      return true;
    case DialogMessageKind::Destroy: dialogs.EndDialog(dialog, ID_EXIT); return true;
  }
  return false;
}

}  // namespace game
