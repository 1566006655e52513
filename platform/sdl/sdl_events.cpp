#include "platform/sdl/sdl_events.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_x11.h"

namespace platform::sdl {
namespace {

constexpr uint32_t SUBSYSTEMS = SDL_INIT_EVENTS | SDL_INIT_TIMER;
// The last millisecond of a wait: short enough to start a tick well within it, long enough to
// cost nothing measurable.
constexpr auto FINISH_STEP = std::chrono::microseconds(200);

// Keys pressed with Alt held, Alt itself and F10 belong to the window system (its menu and
// shortcuts).
bool SystemKey(const SDL_Keysym& keysym) {
  return (keysym.mod & KMOD_ALT) != 0 || keysym.sym == SDLK_LALT || keysym.sym == SDLK_RALT ||
         keysym.sym == SDLK_F10;
}

uint32_t WindowIdOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    default: return 0;
  }
}

host::EventKind KindOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return host::EventKind::Quit;
    case SDL_KEYDOWN: return host::EventKind::KeyDown;
    case SDL_MOUSEMOTION: return host::EventKind::MouseMove;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return host::EventKind::None;
      return event.type == SDL_MOUSEBUTTONDOWN ? host::EventKind::MouseDown
                                               : host::EventKind::MouseUp;
    case SDL_WINDOWEVENT: break;
    default: return host::EventKind::None;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN: return host::EventKind::Shown;
    case SDL_WINDOWEVENT_EXPOSED: return host::EventKind::Exposed;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return host::EventKind::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST: return host::EventKind::FocusLost;
    case SDL_WINDOWEVENT_CLOSE: return host::EventKind::Close;
    default: return host::EventKind::None;
  }
}

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL's video drivers for the desktops the environment names, in SDL's own order. Wayland's
// client library finds a socket that is not a path in XDG_RUNTIME_DIR, and says so on standard
// error when that is missing.
std::string NamedDesktops() {
  std::string drivers = Named("DISPLAY") ? "x11" : "";
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  if (Named("WAYLAND_DISPLAY") && (wayland[0] == '/' || (runtime != nullptr && runtime[0] == '/')))
    drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

}  // namespace

bool HeadlessVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr &&
         (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}

SdlEvents::SdlEvents() {
  // Closing the window is the game's own Close message; SDL_QUIT then only means the process
  // was asked to end (a signal).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_InitSubSystem(SUBSYSTEMS);
  // Left to itself SDL tries every driver it has: some complain on standard error when their
  // system is missing, and with no display it ends on one that draws nowhere, where a window
  // would run unseen. So only the desktops the environment names, unless SDL_VIDEODRIVER says.
  const std::string desktops = SDL_getenv("SDL_VIDEODRIVER") == nullptr ? NamedDesktops() : "";
  if (!desktops.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, desktops.c_str());
  const bool tried = !desktops.empty() || SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // Before video comes up: SDL's X11 driver keeps the handler it finds and puts it back
  // before it closes its connections, which is when the late error arrives.
  IgnoreLateWakeupErrors();
  videoAvailable_ = tried && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SdlEvents::~SdlEvents() {
  if (videoAvailable_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_QuitSubSystem(SUBSYSTEMS);
}

uint32_t SdlEvents::Milliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

bool Translate(const SDL_Event& event, host::Event& out) {
  out = host::Event{};
  out.kind = KindOf(event);
  if (out.kind == host::EventKind::None) return false;
  if (const uint32_t id = WindowIdOf(event); id != 0) {
    out.window = NativeOfSdlId(id);
    if (out.window == nullptr) return false;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
      out.key = VirtualKeyOf(event.key.keysym.sym);
      out.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
      out.repeat = event.key.repeat != 0;
      out.systemKey = SystemKey(event.key.keysym);
      break;
    case SDL_MOUSEMOTION: out.x = event.motion.x, out.y = event.motion.y; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: out.x = event.button.x, out.y = event.button.y; break;
    default: break;
  }
  return true;
}

bool SdlEvents::PollEvent(host::Event& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (Translate(event, out)) return true;
  }
  return false;
}

bool SdlEvents::WaitEvent(host::Event& out, uint32_t timeoutMs) {
  // SDL counts a timeout from wherever in the current millisecond it starts, so its wait can
  // end most of a millisecond after the reading asked for, and a tick due then would start
  // that late. It is asked to end a millisecond early; the rest goes in short sleeps until
  // the clock shows the reading.
  const uint64_t end = SDL_GetTicks64() + timeoutMs;
  SDL_Event event;
  for (;;) {
    const uint64_t now = SDL_GetTicks64();
    if (now >= end) return PollEvent(out);
    if (end - now > 1) {
      const uint64_t wait = std::min<uint64_t>(end - now - 1, INT32_MAX);
      if (SDL_WaitEventTimeout(&event, static_cast<int>(wait)) != 0) return Translate(event, out);
      continue;
    }
    if (PollEvent(out)) return true;
    std::this_thread::sleep_for(FINISH_STEP);
  }
}

void SdlEvents::Sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
  SDL_PumpEvents();
}

void SdlEvents::Report(const char* line) { std::fprintf(stderr, "%s\n", line); }

uint32_t VirtualKeyOf(int32_t sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
    return 'A' + static_cast<uint32_t>(sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
    return '0' + static_cast<uint32_t>(sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
    return 112 + static_cast<uint32_t>(sdlKeycode - SDLK_F1);
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
    return 97 + static_cast<uint32_t>(sdlKeycode - SDLK_KP_1);
  static constexpr std::pair<int32_t, uint32_t> KEYS[] = {
      {SDLK_BACKSPACE, 8},   {SDLK_TAB, 9},           {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
      {SDLK_LSHIFT, 16},     {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},
      {SDLK_LALT, 18},       {SDLK_RALT, 18},         {SDLK_PAUSE, 19},    {SDLK_CAPSLOCK, 20},
      {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34},
      {SDLK_END, 35},        {SDLK_HOME, 36},         {SDLK_LEFT, 37},     {SDLK_UP, 38},
      {SDLK_RIGHT, 39},      {SDLK_DOWN, 40},         {SDLK_INSERT, 45},   {SDLK_DELETE, 46},
      {SDLK_KP_0, 96},       {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109},
      {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},
  };
  for (const auto& [sdl, key] : KEYS) {
    if (sdl == sdlKeycode) return key;
  }
  return 0;
}

}  // namespace platform::sdl
