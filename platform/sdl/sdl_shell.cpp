#include "platform/sdl/sdl_shell.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {
namespace {

constexpr uint32_t SUBSYSTEMS = SDL_INIT_EVENTS | SDL_INIT_TIMER;

Message MessageFor(WindowHandle window, MessageKind kind, uint32_t wParam = 0) {
  Message message;
  message.window = window;
  message.kind = kind;
  message.wParam = wParam;
  return message;
}

// Keys pressed with Alt held, Alt itself and F10 belong to the window system (its menu
// and shortcuts), not to the window: they are no KeyDown.
bool SystemKey(const SDL_Keysym& keysym) {
  return (keysym.mod & KMOD_ALT) != 0 || keysym.sym == SDLK_LALT || keysym.sym == SDLK_RALT ||
         keysym.sym == SDLK_F10;
}

bool HeadlessVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr &&
         (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}

}  // namespace

SdlShell::SdlShell() {
  // Closing the window is the game's own Close message; SDL_QUIT then only means the
  // process was asked to end (a signal), which we also turn into Close.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_InitSubSystem(SUBSYSTEMS);
  videoAvailable_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // With no display SDL falls back to a driver that draws nowhere; a window there would run
  // unseen, so only someone who asked for such a driver gets one.
  if (videoAvailable_ && HeadlessVideoDriver() && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoAvailable_ = false;
  }
}

SdlShell::~SdlShell() {
  if (videoAvailable_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_QuitSubSystem(SUBSYSTEMS);
}

uint32_t SdlShell::Milliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

bool SdlShell::PeekMessage(Message& out) {
  SDL_Event event;
  // What came while a dialog was up came first.
  while (queue_.empty() && TakeDeferredEvent(&event)) Translate(event);
  while (queue_.empty() && SDL_PollEvent(&event) != 0) Translate(event);
  if (queue_.empty() && quitPosted_) {
    // SDL stops a poll at the point of its last pump; whatever came after is waiting too.
    while (queue_.empty() && SDL_PollEvent(&event) != 0) Translate(event);
  }
  if (queue_.empty()) {
    // A quit request waits until nothing else is waiting, so keys already pressed still act.
    if (!quitPosted_) return false;
    quitPosted_ = false;
    out = MessageFor(nullptr, MessageKind::Quit, quitCode_);
    return true;
  }
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void SdlShell::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (WindowHandle window = WindowForSdlId(0); window != nullptr) {
        queue_.push_back(MessageFor(window, MessageKind::Close));
      }
      break;
    case SDL_KEYDOWN: {
      WindowHandle window = WindowForSdlId(event.key.windowID);
      const uint32_t key = VirtualKeyOf(event.key.keysym.sym);
      if (window != nullptr && key != 0 && !SystemKey(event.key.keysym)) {
        queue_.push_back(MessageFor(window, MessageKind::KeyDown, key));
      }
      break;
    }
    case SDL_WINDOWEVENT: {
      WindowHandle window = WindowForSdlId(event.window.windowID);
      if (window == nullptr) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
          // Not every video driver reports focus; a window's first showing counts as
          // activation.
          if (FirstShowing(window)) {
            queue_.push_back(MessageFor(window, MessageKind::ActivateApp, 1));
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          queue_.push_back(MessageFor(window, MessageKind::ActivateApp, 1));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          queue_.push_back(MessageFor(window, MessageKind::ActivateApp, 0));
          break;
        case SDL_WINDOWEVENT_CLOSE: queue_.push_back(MessageFor(window, MessageKind::Close)); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

void SdlShell::DispatchMessage(const Message& message) { CallProcedure(message); }

void SdlShell::PostQuitMessage(int32_t exitCode) {
  quitPosted_ = true;
  quitCode_ = static_cast<uint32_t>(exitCode);
}

// Whoever waits (the recovery after a lost device does) waits for the system: what it
// reported meanwhile reaches its observers, the messages stay queued.
void SdlShell::Sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
  SDL_PumpEvents();
}

void SdlShell::ShowMessageBox(const char* text, const char* caption) {
  const char* title = caption != nullptr ? caption : DEFAULT_MESSAGE_BOX_TITLE;
  if (text == nullptr) text = "";
  // Our own dialog, so the text is drawn in the game's gothic face. Under a headless video
  // driver nobody would see the box, yet it would wait for them.
  if (!videoAvailable_ || HeadlessVideoDriver() || !ShowMessageBoxDialog(text, title)) {
    std::fprintf(stderr, "%s\n", MessageBoxFallbackLine(text, caption).c_str());
  }
}

std::string MessageBoxFallbackLine(const char* text, const char* caption) {
  const std::string title = caption != nullptr ? caption : DEFAULT_MESSAGE_BOX_TITLE;
  const std::string body = text != nullptr ? text : "";
  return title.empty() ? body : title + ": " + body;
}

uint32_t VirtualKeyOf(int32_t sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
    return 'A' + static_cast<uint32_t>(sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
    return '0' + static_cast<uint32_t>(sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
    return 112 + static_cast<uint32_t>(sdlKeycode - SDLK_F1);
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
    return 97 + static_cast<uint32_t>(sdlKeycode - SDLK_KP_1);
  switch (sdlKeycode) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    default: return 0;
  }
}

}  // namespace platform::sdl
