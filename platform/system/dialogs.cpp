#include "platform/system/dialogs.h"

#include <algorithm>
#include <memory>

#include "platform/dialogs/dialog_box.h"
#include "platform/system/shell.h"

namespace platform::system {

// Waiting for events, the loop still wakes this often, so nothing is stuck behind a lost wake-up.
constexpr uint32_t WAIT_MS = 100;

struct Dialogs::Shown {
  Shown(const DialogTemplate& dialogTemplate, DialogProcedure procedure, host::WindowHost& windows)
      : box(dialogTemplate, procedure, reinterpret_cast<DialogHandle>(this)), windows(windows) {}
  ~Shown() {
    if (presenter != nullptr) presenter->Close();
    if (window != nullptr) windows.CloseWindow(window);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

  void Present() {
    if (const uint32_t* pixels = box.Paint()) {
      presenter->Show(pixels, static_cast<uint32_t>(box.Width()),
                      static_cast<uint32_t>(box.Height()));
    }
  }

  dialogs::DialogBox box;
  host::WindowHost& windows;
  host::NativeWindow* window = nullptr;
  host::Presenter* presenter = nullptr;
};

namespace {

bool MessageBoxProcedure(DialogHandle dialog, const DialogMessage& message) {
  const uint32_t id = message.wParam & 0xFFFFu;
  if (message.kind == DialogMessageKind::InitDialog) return true;
  if (message.kind == DialogMessageKind::Destroy ||
      (message.kind == DialogMessageKind::Command && (id == ID_OK || id == ID_CANCEL))) {
    GetDialogSystem().EndDialog(dialog, ID_OK);
    return true;
  }
  return false;
}

}  // namespace

int32_t Dialogs::ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                            intptr_t parameter) {
  if (!windows_.ModalDialogs()) return -1;
  auto shown = std::make_unique<Shown>(dialogTemplate, procedure, windows_);
  dialogs::DialogBox& box = shown->box;
  shown->window = windows_.OpenWindow(box.Caption().c_str(), host::CENTRED, host::CENTRED,
                                      box.Width(), box.Height(), false, false);
  if (shown->window == nullptr) return -1;
  // A picture this small needs no acceleration, and the plainest presenter is on every display.
  shown->presenter = present_.OpenPresenter(shown->window, DeviceKind::Reference);
  if (shown->presenter == nullptr) return -1;
  shown_.push_back(shown.get());
  box.Start(parameter);
  if (!box.Ended()) windows_.ShowWindow(shown->window, true);
  bool showAgain = true;
  while (!box.Ended()) {
    if (showAgain || box.NeedsPaint()) shown->Present();
    showAgain = false;
    host::Event event;
    if (!events_.WaitEvent(event, WAIT_MS)) continue;
    showAgain = Serve(*shown, event);
    // Taken away without being ended: nothing was chosen.
    if (!box.Ended() && event.kind == host::EventKind::Quit) box.End(-1);
  }
  windows_.ShowWindow(shown->window, false);
  box.Destroy();
  std::erase(shown_, shown.get());
  return box.Result();
}

// One event for the dialog; true when its picture must be shown again although it did not change.
bool Dialogs::Serve(Shown& shown, const host::Event& event) {
  dialogs::DialogBox& box = shown.box;
  if (event.kind == host::EventKind::Quit) {
    // The process is asked to end: the dialog's window is taken away, and the game hears of it too.
    shell_.Take(event);
    box.Destroy();
    return false;
  }
  // Keys that reach no window (the focus not known yet) are the modal dialog's.
  const bool unplacedKey = event.window == nullptr && event.kind == host::EventKind::KeyDown;
  if (event.window != shown.window && !unplacedKey) {
    shell_.Take(event);
    return false;
  }
  switch (event.kind) {
    case host::EventKind::Close: box.CloseBox(); return false;
    case host::EventKind::Exposed:
    case host::EventKind::Shown: return true;
    case host::EventKind::MouseDown: box.MouseDown(event.x, event.y); return false;
    case host::EventKind::MouseUp: box.MouseUp(event.x, event.y); return false;
    case host::EventKind::MouseMove: box.MouseMove(event.x, event.y); return false;
    case host::EventKind::KeyDown: box.KeyDown(event.key, event.shift, event.repeat); return false;
    default: return false;
  }
}

void Dialogs::EndDialog(DialogHandle dialog, int32_t result) {
  if (Shown* shown = Find(dialog)) shown->box.End(result);
}

void Dialogs::CheckButton(DialogHandle dialog, int32_t id, bool checked) {
  if (Shown* shown = Find(dialog)) shown->box.Check(id, checked);
}

bool Dialogs::ButtonChecked(DialogHandle dialog, int32_t id) {
  const Shown* shown = Find(dialog);
  return shown != nullptr && shown->box.Checked(id);
}

bool Dialogs::ShowMessageBox(const char* text, const char* caption) {
  if (!windows_.Seen()) return false;
  const dialogs::MessageBoxDialog message(text, caption);
  return ShowDialog(message.Template(), MessageBoxProcedure, 0) >= 0;
}

host::NativeWindow* Dialogs::NativeOf(DialogHandle dialog) const {
  const Shown* shown = Find(dialog);
  return shown != nullptr ? shown->window : nullptr;
}

DialogHandle Dialogs::Top() const {
  return shown_.empty() ? nullptr : reinterpret_cast<DialogHandle>(shown_.back());
}

Dialogs::Shown* Dialogs::Find(DialogHandle dialog) const {
  auto* shown = reinterpret_cast<Shown*>(dialog);
  return std::find(shown_.begin(), shown_.end(), shown) != shown_.end() ? shown : nullptr;
}

}  // namespace platform::system
