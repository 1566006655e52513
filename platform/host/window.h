#pragma once
// What a backend supplies of its window system: native windows with a client area of a given
// size, their place and screen form, the pointer over them and their icon. Our window system
// and dialog manager (platform/system/) are built on these alone.
#include <cstdint>

#include "platform/window.h"

namespace platform::host {

struct NativeWindow;  // the backend's own; the system never looks inside

// OpenWindow's corner: the window centred on the desktop.
constexpr int32_t CENTRED = INT32_MIN;

class WindowHost {
 public:
  // Whether dialogs can be shown and worked modally: windows that report their mouse and keys
  // as events. False where the backend has no screen.
  virtual bool ModalDialogs() = 0;
  // Whether a person sees the windows: false under a driver that draws nowhere, where a message
  // box would wait for nobody.
  virtual bool Seen() = 0;

  // A window with a client area of width x height, its frame's outer corner at (x, y) or
  // centred; shown at once or kept hidden until ShowWindow; one the player may resize and
  // maximise, or of that size only. Null when none can be opened.
  virtual NativeWindow* OpenWindow(const char* title, int32_t x, int32_t y, int32_t width,
                                   int32_t height, bool shown, bool resizable) = 0;
  virtual void CloseWindow(NativeWindow* window) = 0;
  // Shown and raised above the others, or hidden.
  virtual void ShowWindow(NativeWindow* window, bool shown) = 0;

  virtual void DesktopSize(int32_t* width, int32_t* height) = 0;
  // The part of the desktop windows may cover, without its panels and docks, in desktop
  // points; DesktopSize on a system that keeps none.
  virtual void UsableDesktopSize(int32_t* width, int32_t* height) { DesktopSize(width, height); }
  // The frame the window system draws round the window now; zeros while it draws none.
  virtual FrameExtents Frame(NativeWindow* window) = 0;
  // Moves the client area's top-left corner to (x, y) on the desktop.
  virtual void PlaceClient(NativeWindow* window, int32_t x, int32_t y) = 0;
  // The whole desktop, or back to a framed window with a client area of width x height.
  virtual void SetFullScreen(NativeWindow* window, bool fullScreen, int32_t width,
                             int32_t height) = 0;
  virtual bool FullScreen(NativeWindow* window) = 0;
  virtual void ClientOrigin(NativeWindow* window, int32_t* x, int32_t* y) = 0;
  // The client area's size in the units the pointer uses: desktop points.
  virtual void ClientSize(NativeWindow* window, int32_t* width, int32_t* height) = 0;
  // The client area's size in the real pixels a presenter draws: ClientSize, or more of them
  // on a HiDPI output with a scale factor. A system without scale factors keeps this one.
  virtual void DrawnSize(NativeWindow* window, int32_t* width, int32_t* height) {
    ClientSize(window, width, height);
  }
  // The pointer relative to the client area's corner.
  virtual void Pointer(NativeWindow* window, int32_t* x, int32_t* y) = 0;

  // The desktop's own pointer over our windows.
  virtual void ShowPointer(bool show) = 0;
  virtual bool PointerShown() = 0;
  // argb: width*height texels, row-major. False when the window system takes no icon.
  virtual bool SetIcon(NativeWindow* window, const uint32_t* argb, uint32_t width,
                       uint32_t height) = 0;

 protected:
  ~WindowHost() = default;
};

}  // namespace platform::host
