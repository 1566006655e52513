/*
 * Opens, places, sizes and closes SDL windows for the window system above, which holds them as
 * opaque native pointers. Such a pointer is the SDL window itself under another type, so
 * converting is a cast and no wrapper needs freeing. One file-wide list records the windows opened
 * here; opening adds to it, closing removes, and the lookups at the end consult it to turn other
 * pointers and ids into null. The remaining calls cast without consulting it, so they need a
 * window that is still open.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_events.h"
#include "platform/system/windows.h"

namespace platform::sdl {
namespace {

// A native window of ours is its SDL window; this list tells ours from others'.
std::vector<SDL_Window*> Ours;

SDL_Window* Sdl(host::NativeWindow* window) { return reinterpret_cast<SDL_Window*>(window); }

// Together these bound the wait for a returning frame: 40 waits of 5 ms, about 200 ms plus the
// time spent pumping.
constexpr int FRAME_WAITS = 40;
constexpr uint32_t FRAME_WAIT_MS = 5;
// Set on a window that had a frame when it went full screen.
constexpr const char* FRAMED = "garden-framed";

}  // namespace

bool SdlWindows::ModalDialogs() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Under a headless video driver nobody would see a box, yet it would wait for them.
bool SdlWindows::Seen() { return events_.VideoAvailable() && !HeadlessVideoDriver(); }

host::NativeWindow* SdlWindows::OpenWindow(const char* title, int32_t x, int32_t y, int32_t width,
                                           int32_t height, bool shown, bool resizable) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  // A new window's position is where the window manager puts its frame's corner.
  if (x == host::CENTRED) x = SDL_WINDOWPOS_CENTERED;
  if (y == host::CENTRED) y = SDL_WINDOWPOS_CENTERED;
  uint32_t flags = shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
  if (window == nullptr) return nullptr;
  Ours.push_back(window);
  return reinterpret_cast<host::NativeWindow*>(window);
}

void SdlWindows::CloseWindow(host::NativeWindow* window) {
  // Off the list first, so a lookup made while SDL destroys the window no longer finds it.
  std::erase(Ours, Sdl(window));
  SDL_DestroyWindow(Sdl(window));
}

void SdlWindows::ShowWindow(host::NativeWindow* window, bool shown) {
  if (!shown) {
    SDL_HideWindow(Sdl(window));
    return;
  }
  SDL_ShowWindow(Sdl(window));
  SDL_RaiseWindow(Sdl(window));
}

void SdlWindows::DesktopSize(int32_t* width, int32_t* height) {
  SDL_DisplayMode desktop;
  // The mode is filled in only if both tests pass; otherwise the size is reported as 0 by 0.
  const bool known =
      SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
  *width = known ? desktop.w : 0;
  *height = known ? desktop.h : 0;
}

// Without a window manager's work area (no panels, or none told), the whole desktop.
void SdlWindows::UsableDesktopSize(int32_t* width, int32_t* height) {
  SDL_Rect usable;
  const bool known =
      SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0;
  *width = known ? usable.w : 0;
  *height = known ? usable.h : 0;
}

FrameExtents SdlWindows::Frame(host::NativeWindow* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (FullScreen(window) ||
      SDL_GetWindowBordersSize(Sdl(window), &top, &left, &bottom, &right) != 0)
    return {};
  // SDL reports top, left, bottom, right, while the extents start at the left: borders of 30, 4,
  // 5, 6 become {4, 30, 6, 5}. Full screen or a failed query gives all zeros.
  return {left, top, right, bottom};
}

void SdlWindows::PlaceClient(host::NativeWindow* window, int32_t x, int32_t y) {
  SDL_SetWindowPosition(Sdl(window), x, y);
}

void SdlWindows::SetFullScreen(host::NativeWindow* window, bool fullScreen, int32_t width,
                               int32_t height) {
  SDL_Window* sdl = Sdl(window);
  if (fullScreen) {
    // Recorded only on the way in: a window already full screen reports no frame, so a repeated
    // call would erase the mark. The window's own pointer serves as any non-null value.
    if (!FullScreen(window))
      SDL_SetWindowData(sdl, FRAMED, Frame(window) == FrameExtents{} ? nullptr : sdl);
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(sdl, 0);
  SDL_SetWindowSize(sdl, width, height);
  // A window that was framed gets its frame back from the window manager a little later; one
  // that never was would keep us waiting for nothing.
  if (SDL_GetWindowData(sdl, FRAMED) == nullptr) return;
  for (int attempt = 0; attempt < FRAME_WAITS && Frame(window) == FrameExtents{}; ++attempt) {
    SDL_Delay(FRAME_WAIT_MS);
    // Pumping lets SDL take in the window manager's answer, without which the extents could stay
    // zero; the events remain queued for the shell.
    SDL_PumpEvents();
  }
}

bool SdlWindows::FullScreen(host::NativeWindow* window) {
  return (SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindows::ClientOrigin(host::NativeWindow* window, int32_t* x, int32_t* y) {
  SDL_GetWindowPosition(Sdl(window), x, y);
}

void SdlWindows::ClientSize(host::NativeWindow* window, int32_t* width, int32_t* height) {
  SDL_GetWindowSize(Sdl(window), width, height);
}

void SdlWindows::DrawnSize(host::NativeWindow* window, int32_t* width, int32_t* height) {
  // Pixels, not points: at a scale of 2, an 800 by 600 client area gives 1600 by 1200.
  SDL_GetWindowSizeInPixels(Sdl(window), width, height);
}

// SDL measures from the window that has the mouse focus, so the window argument is unused.
void SdlWindows::Pointer(host::NativeWindow*, int32_t* x, int32_t* y) { SDL_GetMouseState(x, y); }

void SdlWindows::ShowPointer(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool SdlWindows::PointerShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

bool SdlWindows::SetIcon(host::NativeWindow* window, const uint32_t* argb, uint32_t width,
                         uint32_t height) {
  // The surface borrows the caller's pixels, with rows packed at 4 bytes a pixel (32 wide is 128
  // bytes). SDL copies the icon, so the surface can be freed at once.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(argb), static_cast<int>(width), static_cast<int>(height), 32,
      static_cast<int>(width * 4), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(Sdl(window), surface);
  SDL_FreeSurface(surface);
  return true;
}

SDL_Window* SdlWindowOf(const host::NativeWindow* window) {
  auto* sdl = reinterpret_cast<SDL_Window*>(const_cast<host::NativeWindow*>(window));
  // Only addresses are compared, so a null or foreign pointer is never handed to SDL.
  return std::find(Ours.begin(), Ours.end(), sdl) != Ours.end() ? sdl : nullptr;
}

SDL_Window* SdlWindowOf(WindowHandle window) { return SdlWindowOf(system::NativeWindowOf(window)); }

host::NativeWindow* NativeOfSdlId(uint32_t sdlWindowId) {
  for (SDL_Window* window : Ours) {
    if (SDL_GetWindowID(window) == sdlWindowId)
      return reinterpret_cast<host::NativeWindow*>(window);
  }
  return nullptr;
}

}  // namespace platform::sdl
