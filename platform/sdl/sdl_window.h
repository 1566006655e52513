#pragma once
// The game's one window on SDL: creation, window and full-screen forms, where the client
// area is, and the cursor in back-buffer pixels.
#include <cstdint>

#include "platform/shell.h"
#include "platform/window.h"

struct SDL_Window;

namespace platform::sdl {

// For CreateWindow: the client area centred on the desktop.
constexpr int32_t CENTRED_ON_DESKTOP = INT32_MIN;

// The window operations of the seam; each does what WindowSystem's says. Null when SDL
// video is unavailable.
WindowHandle CreateWindow(const char* title, WindowProcedure procedure,
                          int32_t x = CENTRED_ON_DESKTOP, int32_t y = CENTRED_ON_DESKTOP);
void DestroyWindow(WindowHandle window);
void DefaultWindowProcedure(const Message& message);
void DesktopSize(int32_t* width, int32_t* height);
FrameExtents WindowFrame(WindowHandle window);
void PlaceWindow(WindowHandle window, int32_t x, int32_t y);
// Full screen: black bars around the scaled picture. Back in the window form, it waits a
// moment for the window manager to frame the window again, so that its frame can be known.
void SetFullScreen(WindowHandle window, bool fullScreen);
void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y);
void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y);
void ShowSystemCursor(bool show);
bool SystemCursorShown();
bool SetWindowIcon(WindowHandle window, const char* path);

class SdlWindowSystem final : public WindowSystem {
 public:
  WindowHandle CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                            int32_t y) override {
    return sdl::CreateWindow(title, procedure, x, y);
  }
  void DestroyWindow(WindowHandle window) override { sdl::DestroyWindow(window); }
  void DefaultWindowProcedure(const Message& message) override {
    sdl::DefaultWindowProcedure(message);
  }
  void DesktopSize(int32_t* width, int32_t* height) override { sdl::DesktopSize(width, height); }
  FrameExtents WindowFrame(WindowHandle window) override { return sdl::WindowFrame(window); }
  void PlaceWindow(WindowHandle window, int32_t x, int32_t y) override {
    sdl::PlaceWindow(window, x, y);
  }
  void SetScreenForm(WindowHandle window, ScreenForm form) override {
    SetFullScreen(window, form == ScreenForm::FullScreen);
  }
  void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) override {
    sdl::ClientOrigin(window, x, y);
  }
  void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) override {
    sdl::CursorInBackBuffer(window, x, y);
  }
  void ShowSystemCursor(bool show) override { sdl::ShowSystemCursor(show); }
  bool SystemCursorShown() override { return sdl::SystemCursorShown(); }
  bool SetWindowIcon(WindowHandle window, const char* path) override {
    return sdl::SetWindowIcon(window, path);
  }
};

// Where a back buffer of bbWidth x bbHeight is shown inside an output of outWidth x
// outHeight: as large as fits with the aspect kept, centred.
struct ViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};
ViewRect LetterboxRect(int32_t outWidth, int32_t outHeight, int32_t bbWidth, int32_t bbHeight);

// An output pixel position mapped to the back-buffer pixel shown there in view.
void OutputToBackBuffer(const ViewRect& view, int32_t bbWidth, int32_t bbHeight, int32_t outX,
                        int32_t outY, int32_t* x, int32_t* y);

// --- for the rest of the backend ---

SDL_Window* SdlWindowOf(WindowHandle window);
// The registered window with this SDL id; for id 0 (events of no window) the oldest live
// window. Null when there is none: SDL windows of others are not ours to answer for.
WindowHandle WindowForSdlId(uint32_t sdlWindowId);
// True the first time it is asked about a live window, false ever after.
bool FirstShowing(WindowHandle window);
bool IsLiveWindow(WindowHandle window);
void CallProcedure(const Message& message);

// Something bound to a window that must let go of it before the window is closed.
class WindowAttachment {
 public:
  virtual void WindowClosing() = 0;

 protected:
  ~WindowAttachment() = default;
};
// One attachment per window; null detaches.
void SetWindowAttachment(WindowHandle window, WindowAttachment* attachment);

}  // namespace platform::sdl
