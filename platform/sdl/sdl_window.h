#pragma once
// The game's one window on SDL: creation, window and full-screen forms, where the client
// area is, and the cursor in back-buffer pixels.
#include <cstdint>

#include "platform/shell.h"

struct SDL_Window;

namespace platform::sdl {

constexpr int32_t CLIENT_WIDTH = 640;
constexpr int32_t CLIENT_HEIGHT = 480;

// A window whose client area is 640x480, centred on the desktop and shown; the title is
// UTF-8. The procedure receives Create before this returns, and every message dispatched
// to the window later. Null when SDL video is unavailable.
WindowHandle CreateWindow(const char* title, WindowProcedure procedure);

// Sends Destroy to the window's procedure, then closes the window. Null does nothing.
void DestroyWindow(WindowHandle window);

// Close destroys the window (which sends Destroy); every other message is ignored.
void DefaultWindowProcedure(const Message& message);

// Full screen covers the desktop and shows the back buffer scaled with its aspect kept,
// black bars around it; the window form is the 640x480 client area centred again.
void SetFullScreen(WindowHandle window, bool fullScreen);

// Screen position of the client area's top-left corner.
void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y);

// The cursor in back-buffer pixels (640x480), letterboxing undone. Outside the picture
// the values fall outside the back buffer.
void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y);

// The desktop's own pointer over our windows; the game hides it and draws its own.
void ShowSystemCursor(bool show);
bool SystemCursorShown();

// The window icon from a texture file; false when the file cannot be read.
bool SetWindowIcon(WindowHandle window, const char* path);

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
