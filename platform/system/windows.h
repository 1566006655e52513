#pragma once
// The game's window system, written once over a backend's native windows: the window records
// with their procedures, the Create and Destroy messages, the frame remembered while the window
// system draws none, and the pointer mapped back into the picture.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/window.h"
#include "platform/window.h"

namespace platform::system {

// Something bound to a window that must let go of it before the window closes (a presenter).
class WindowAttachment {
 public:
  virtual void WindowClosing() = 0;

 protected:
  ~WindowAttachment() = default;
};

class Windows final : public WindowSystem {
 public:
  explicit Windows(host::WindowHost& host);
  ~Windows() override;
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  // x and y may be host::CENTRED.
  WindowHandle CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                            int32_t y) override;
  void DestroyWindow(WindowHandle window) override;
  void DefaultWindowProcedure(const Message& message) override;
  void DesktopSize(int32_t* width, int32_t* height) override;
  FrameExtents WindowFrame(WindowHandle window) override;
  void PlaceWindow(WindowHandle window, int32_t x, int32_t y) override;
  void SetScreenForm(WindowHandle window, ScreenForm form) override;
  void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) override;
  void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) override;
  void ShowSystemCursor(bool show) override;
  bool SystemCursorShown() override;
  bool SetWindowIcon(WindowHandle window, const char* path) override;

  // --- for the program ---

  // Windows made from now on open with a client area of `scale` times 640x480, and come back
  // to it from full screen; 1 unless set, held to 1..64. The desktop is not asked:
  // FittingWindowScale is the caller's.
  void SetWindowScale(uint32_t scale);
  uint32_t WindowScale() const { return scale_; }
  void UsableDesktopSize(int32_t* width, int32_t* height) {
    host_.UsableDesktopSize(width, height);
  }

  // --- for the rest of the system ---

  // Null for a handle that is not a live window.
  host::NativeWindow* NativeOf(WindowHandle window) const;
  // The live window of this native one; null for none of ours (a dialog's, say).
  WindowHandle HandleOf(const host::NativeWindow* native) const;
  // The oldest live window: messages without a window of their own go to it.
  WindowHandle Oldest() const;
  // True the first time it is asked about a live window, false ever after.
  bool FirstShowing(WindowHandle window);
  void CallProcedure(const Message& message);
  // One attachment per window: a later one takes the place of the earlier.
  void Attach(WindowHandle window, WindowAttachment* attachment);
  // Only while it is the window's attachment.
  void Detach(WindowHandle window, const WindowAttachment* attachment);
  host::WindowHost& Host() { return host_; }

 private:
  struct Record;
  Record* Find(WindowHandle window) const;

  host::WindowHost& host_;
  std::vector<std::unique_ptr<Record>> live_;  // oldest first
  FrameExtents lastFrame_;
  uint32_t scale_ = 1;
};

// The largest window scale up to `wanted` whose client area fits a usable desktop area of
// width x height; `wanted` where that area is not known (not positive), never below 1.
uint32_t FittingWindowScale(uint32_t wanted, int32_t width, int32_t height);

// The native window behind a handle of the installed window system; null when the handle is
// not live or the installed window system is not this one.
host::NativeWindow* NativeWindowOf(WindowHandle window);

}  // namespace platform::system
