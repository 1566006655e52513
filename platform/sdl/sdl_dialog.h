#pragma once
// Dialogs on SDL: each shown modally in a window of its own, centred on the screen, laid out,
// worked and drawn by our dialog manager (platform/dialogs/dialog_box.h); SDL shows its picture and
// brings its mouse and keys. Message boxes are dialogs of this kind too.
#include <cstdint>

#include "platform/dialog.h"

struct SDL_Window;
union SDL_Event;

namespace platform::sdl {

// The seam's operations, each doing what DialogSystem's says. ShowDialog gives -1 when SDL
// video is unavailable or no window can be made.
int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                   intptr_t parameter);
void EndDialog(DialogHandle dialog, int32_t result);
void CheckButton(DialogHandle dialog, int32_t id, bool checked);
bool ButtonChecked(DialogHandle dialog, int32_t id);

class SdlDialogSystem final : public DialogSystem {
 public:
  int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                     intptr_t parameter) override {
    return sdl::ShowDialog(dialogTemplate, procedure, parameter);
  }
  void EndDialog(DialogHandle dialog, int32_t result) override { sdl::EndDialog(dialog, result); }
  void CheckButton(DialogHandle dialog, int32_t id, bool checked) override {
    sdl::CheckButton(dialog, id, checked);
  }
  bool ButtonChecked(DialogHandle dialog, int32_t id) override {
    return sdl::ButtonChecked(dialog, id);
  }
};

// A message box: the text (UTF-8) over an OK button, which Enter, Esc and the close box also
// press; the caption as its title. False when it cannot be shown.
bool ShowMessageBoxDialog(const char* text, const char* caption);

// --- for the rest of the backend and its tests ---

// What arrived for the game's windows while a dialog was up, kept for the shell in order:
// quit requests, key presses and window events. False when nothing is left.
bool TakeDeferredEvent(SDL_Event* event);
// The window of a dialog being shown; null for any other handle.
SDL_Window* SdlWindowOfDialog(DialogHandle dialog);
// The dialog shown most recently and still up; null when none is.
DialogHandle TopDialog();

}  // namespace platform::sdl
