#pragma once
// Modal dialogs as the game sees them: a template of controls laid out in dialog units, shown
// with a dialog procedure that the dialog manager calls as the person works the controls.
#include <cstdint>
#include <span>

namespace platform {

// Styles of a template and its controls; the numbers are those of the classic templates.
constexpr uint32_t STYLE_POPUP = 0x80000000u;
constexpr uint32_t STYLE_CHILD = 0x40000000u;
constexpr uint32_t STYLE_VISIBLE = 0x10000000u;
constexpr uint32_t STYLE_CAPTION = 0x00C00000u;
constexpr uint32_t STYLE_SYSMENU = 0x00080000u;
constexpr uint32_t STYLE_GROUP = 0x00020000u;    // a control that starts a group
constexpr uint32_t STYLE_TABSTOP = 0x00010000u;  // a control that Tab stops at
constexpr uint32_t DIALOG_SETFONT = 0x40u;       // the template names its font
constexpr uint32_t DIALOG_MODALFRAME = 0x80u;
constexpr uint32_t DIALOG_CENTER = 0x0800u;  // centred on the screen, whatever x and y say
// A button's kind: the low four bits of its style.
constexpr uint32_t BUTTON_PUSH = 0x0u;
constexpr uint32_t BUTTON_DEFAULT_PUSH = 0x1u;  // the one Enter presses
constexpr uint32_t BUTTON_GROUP_BOX = 0x7u;     // a frame with a title, never focused
constexpr uint32_t BUTTON_AUTO_RADIO = 0x9u;    // checks itself and unchecks its group
constexpr uint32_t BUTTON_KIND_MASK = 0xFu;

enum class ControlClass : uint32_t { Button, Static };

// Positions and sizes in dialog units: a quarter of the font's average character width across,
// an eighth of its height down.
struct DialogItem {
  int32_t id = 0;
  ControlClass controlClass = ControlClass::Button;
  uint32_t style = 0;
  const char* text = "";  // UTF-8
  int16_t x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
  int32_t resourceId = 0;  // the template's number, for whoever logs it
  uint32_t style = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;  // the client area, in dialog units
  int32_t pointSize = 0;
  const char* faceName = "";  // UTF-8
  const char* caption = "";   // UTF-8
  uint16_t language = 0;      // 1041: Japanese, which the face is looked for in
  std::span<const DialogItem> items;
};

// Ids the dialog manager sends by itself: Esc and the close box send CANCEL.
constexpr int32_t ID_OK = 1;
constexpr int32_t ID_CANCEL = 2;
// The notification in the high 16 bits of a Command's wParam when a button was clicked.
constexpr uint32_t NOTIFY_CLICKED = 0;

enum class DialogMessageKind : uint32_t {
  InitDialog,  // before the dialog is first shown; lParam: the parameter ShowDialog was given
  Command,     // wParam: the control id in the low 16 bits, the notification in the high 16
  Destroy,     // the dialog is going: ended, or its window taken away by the system
};

struct DialogMessage {
  DialogMessageKind kind = DialogMessageKind::InitDialog;
  uint32_t wParam = 0;
  intptr_t lParam = 0;
};

struct Dialog;  // opaque; owned by the dialog manager
using DialogHandle = Dialog*;

// True when the procedure handled the message.
using DialogProcedure = bool (*)(DialogHandle dialog, const DialogMessage& message);

class DialogSystem {
 public:
  virtual ~DialogSystem() = default;

  // Shows the dialog and serves it until its procedure ends it; returns the result given to
  // EndDialog. -1 when the dialog cannot be shown (no display); the procedure is not called.
  virtual int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                             intptr_t parameter) = 0;
  // Ends the dialog once control returns to the dialog manager. A dialog ends only once: later
  // calls are ignored.
  virtual void EndDialog(DialogHandle dialog, int32_t result) = 0;
  // Checks or unchecks a radio button of the dialog; other ids do nothing.
  virtual void CheckButton(DialogHandle dialog, int32_t id, bool checked) = 0;
  virtual bool ButtonChecked(DialogHandle dialog, int32_t id) = 0;
};

DialogSystem& GetDialogSystem();
void SetDialogSystem(DialogSystem* dialogs);

}  // namespace platform
