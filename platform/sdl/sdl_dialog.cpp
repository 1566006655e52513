#include "platform/sdl/sdl_dialog.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/dialogs/dialog_box.h"
#include "platform/sdl/sdl_shell.h"

namespace platform::sdl {
namespace {

// Waiting for events, the loop still wakes this often, so nothing is stuck behind a lost wake-up.
constexpr int WAIT_MS = 100;

struct ShownDialog {
  ShownDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure)
      : box(dialogTemplate, procedure, reinterpret_cast<DialogHandle>(this)) {}
  ~ShownDialog() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  dialogs::DialogBox box;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

// Innermost last: a dialog's procedure may show another.
std::vector<ShownDialog*> Shown;
std::deque<SDL_Event> Deferred;

ShownDialog* Find(DialogHandle dialog) {
  auto* shown = reinterpret_cast<ShownDialog*>(dialog);
  return std::find(Shown.begin(), Shown.end(), shown) != Shown.end() ? shown : nullptr;
}

bool Open(ShownDialog& shown) {
  const dialogs::DialogBox& box = shown.box;
  shown.window =
      SDL_CreateWindow(box.Caption().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       box.Width(), box.Height(), SDL_WINDOW_HIDDEN);
  if (shown.window == nullptr) return false;
  // A picture this small needs no acceleration, and the software renderer is there on every
  // display.
  shown.renderer = SDL_CreateRenderer(shown.window, -1, SDL_RENDERER_SOFTWARE);
  if (shown.renderer == nullptr) return false;
  shown.texture = SDL_CreateTexture(shown.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, box.Width(), box.Height());
  return shown.texture != nullptr;
}

void Present(ShownDialog& shown) {
  const uint32_t* pixels = shown.box.Paint();
  if (pixels == nullptr) return;
  SDL_UpdateTexture(shown.texture, nullptr, pixels, shown.box.Width() * 4);
  SDL_RenderClear(shown.renderer);
  SDL_RenderCopy(shown.renderer, shown.texture, nullptr, nullptr);
  SDL_RenderPresent(shown.renderer);
}

uint32_t WindowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    default: return 0;
  }
}

// The events the shell turns into messages wait for it; the rest of another window's are
// already known to whoever watches them.
void Defer(const SDL_Event& event) {
  if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_WINDOWEVENT)
    Deferred.push_back(event);
}

// One event for the dialog; true when its picture must be shown again although it did not change.
bool Serve(ShownDialog& shown, const SDL_Event& event) {
  dialogs::DialogBox& box = shown.box;
  if (event.type == SDL_QUIT) {
    // The process is asked to end: the dialog's window is taken away, and the game hears of it too.
    Defer(event);
    box.Destroy();
    return false;
  }
  const uint32_t windowId = WindowIdOf(event);
  // Keys that reach no window of SDL's (the focus not known to it yet) are the modal dialog's.
  const bool unplacedKey = windowId == 0 && event.type == SDL_KEYDOWN;
  if (windowId != SDL_GetWindowID(shown.window) && !unplacedKey) {
    Defer(event);
    return false;
  }
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) box.CloseBox();
      return event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) box.MouseDown(event.button.x, event.button.y);
      return false;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) box.MouseUp(event.button.x, event.button.y);
      return false;
    case SDL_MOUSEMOTION: box.MouseMove(event.motion.x, event.motion.y); return false;
    case SDL_KEYDOWN:
      box.KeyDown(VirtualKeyOf(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0,
                  event.key.repeat != 0);
      return false;
    default: return false;
  }
}

bool MessageBoxProcedure(DialogHandle dialog, const DialogMessage& message) {
  const uint32_t id = message.wParam & 0xFFFFu;
  if (message.kind == DialogMessageKind::InitDialog) return true;
  if (message.kind == DialogMessageKind::Destroy ||
      (message.kind == DialogMessageKind::Command && (id == ID_OK || id == ID_CANCEL))) {
    EndDialog(dialog, ID_OK);
    return true;
  }
  return false;
}

}  // namespace

int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                   intptr_t parameter) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return -1;
  auto shown = std::make_unique<ShownDialog>(dialogTemplate, procedure);
  if (!Open(*shown)) return -1;
  Shown.push_back(shown.get());
  dialogs::DialogBox& box = shown->box;
  box.Start(parameter);
  if (!box.Ended()) {
    SDL_ShowWindow(shown->window);
    SDL_RaiseWindow(shown->window);
  }
  bool showAgain = true;
  while (!box.Ended()) {
    if (showAgain || box.NeedsPaint()) Present(*shown);
    showAgain = false;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WAIT_MS) == 0) continue;
    showAgain = Serve(*shown, event);
    // Taken away without being ended: nothing was chosen.
    if (!box.Ended() && event.type == SDL_QUIT) box.End(-1);
  }
  SDL_HideWindow(shown->window);
  box.Destroy();
  Shown.erase(std::find(Shown.begin(), Shown.end(), shown.get()));
  return box.Result();
}

void EndDialog(DialogHandle dialog, int32_t result) {
  if (ShownDialog* shown = Find(dialog)) shown->box.End(result);
}

void CheckButton(DialogHandle dialog, int32_t id, bool checked) {
  if (ShownDialog* shown = Find(dialog)) shown->box.Check(id, checked);
}

bool ButtonChecked(DialogHandle dialog, int32_t id) {
  ShownDialog* shown = Find(dialog);
  return shown != nullptr && shown->box.Checked(id);
}

bool ShowMessageBoxDialog(const char* text, const char* caption) {
  const dialogs::MessageBoxDialog message(text, caption);
  return ShowDialog(message.Template(), MessageBoxProcedure, 0) >= 0;
}

bool TakeDeferredEvent(SDL_Event* event) {
  if (Deferred.empty()) return false;
  *event = Deferred.front();
  Deferred.pop_front();
  return true;
}

SDL_Window* SdlWindowOfDialog(DialogHandle dialog) {
  ShownDialog* shown = Find(dialog);
  return shown != nullptr ? shown->window : nullptr;
}

DialogHandle TopDialog() {
  return Shown.empty() ? nullptr : reinterpret_cast<DialogHandle>(Shown.back());
}

}  // namespace platform::sdl
