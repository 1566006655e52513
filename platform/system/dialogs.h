#pragma once
// The game's dialogs, written once over a backend's windows, events and presenters: each
// shown modally in a window of its own, centred on the desktop, laid out, worked and drawn by
// our dialog manager. What arrives for other windows meanwhile waits for the shell.
#include <vector>

#include "platform/dialog.h"
#include "platform/host/events.h"
#include "platform/host/present.h"
#include "platform/host/window.h"

namespace platform::system {

class Shell;

class Dialogs final : public DialogSystem {
 public:
  Dialogs(host::WindowHost& windows, host::EventHost& events, host::PresentHost& present,
          Shell& shell)
      : windows_(windows), events_(events), present_(present), shell_(shell) {}

  // -1 when the backend shows no dialogs or no window can be made.
  int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                     intptr_t parameter) override;
  void EndDialog(DialogHandle dialog, int32_t result) override;
  void CheckButton(DialogHandle dialog, int32_t id, bool checked) override;
  bool ButtonChecked(DialogHandle dialog, int32_t id) override;

  // The text (UTF-8) over an OK button, which Enter, Esc and the close box also press. False
  // when nobody could see it.
  bool ShowMessageBox(const char* text, const char* caption);

  // --- for tests ---

  // The window of a dialog being shown; null for any other handle.
  host::NativeWindow* NativeOf(DialogHandle dialog) const;
  // The dialog shown most recently and still up; null when none is.
  DialogHandle Top() const;

 private:
  struct Shown;
  Shown* Find(DialogHandle dialog) const;
  bool Serve(Shown& shown, const host::Event& event);

  host::WindowHost& windows_;
  host::EventHost& events_;
  host::PresentHost& present_;
  Shell& shell_;
  std::vector<Shown*> shown_;  // innermost last: a dialog's procedure may show another
};

}  // namespace platform::system
