#pragma once
// The game's window as the game sees it: made with its procedure, shown in one of two screen
// forms, with a client area of back-buffer size whose screen origin and cursor can be read.
// A window system may show the window form at a whole multiple of that size (the program's
// window scale); the places the game gives are still those of a 640x480 client area, and the
// larger window grows about the same centre, so the game's own placement holds at any scale.
#include <cstdint>

#include "platform/shell.h"

namespace platform {

constexpr int32_t CLIENT_WIDTH = 640;
constexpr int32_t CLIENT_HEIGHT = 480;

enum class ScreenForm : uint32_t {
  FullScreen = 0,  // the whole desktop, the back buffer scaled with its aspect kept
  Window = 1,      // captioned, a 640x480 client area (times the scale), where it was placed
};

// How far the frame that the window system draws round a captioned window reaches beyond the
// client area on each side, in pixels.
struct FrameExtents {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // A shown window in the window form with its outer top-left corner at (x, y) on the
  // desktop; the title is UTF-8. The procedure receives Create before this returns, and every
  // message dispatched to the window later. Null when no window can be opened (no display).
  virtual WindowHandle CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                                    int32_t y) = 0;
  // Sends Destroy to the window's procedure, then closes the window. Null does nothing.
  virtual void DestroyWindow(WindowHandle window) = 0;
  // What becomes of a message the procedure leaves alone: Close destroys the window, every
  // other message is ignored.
  virtual void DefaultWindowProcedure(const Message& message) = 0;

  // The desktop's size in pixels.
  virtual void DesktopSize(int32_t* width, int32_t* height) = 0;
  // The frame round the window in the window form; zeros where the system draws none. While
  // the window has no frame of its own (full screen, not framed yet), the frame the backend's
  // captioned windows had last.
  virtual FrameExtents WindowFrame(WindowHandle window) = 0;
  // Moves the window form's outer top-left corner to (x, y); the client area keeps its size.
  virtual void PlaceWindow(WindowHandle window, int32_t x, int32_t y) = 0;

  // Full screen or the window form with its client area of 640x480 times the scale, left
  // where it is; the window form's place is PlaceWindow's.
  virtual void SetScreenForm(WindowHandle window, ScreenForm form) = 0;
  // Screen position of the client area's top-left corner.
  virtual void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) = 0;
  // The cursor in back-buffer pixels (640x480), any scaling of the picture undone. Outside
  // the picture the values fall outside the back buffer.
  virtual void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) = 0;

  // The desktop's own pointer over our windows; the game hides it and draws its own.
  virtual void ShowSystemCursor(bool show) = 0;
  virtual bool SystemCursorShown() = 0;

  // The window icon from a texture file; false when the file cannot be read.
  virtual bool SetWindowIcon(WindowHandle window, const char* path) = 0;
};

WindowSystem& GetWindowSystem();
void SetWindowSystem(WindowSystem* windows);

}  // namespace platform
