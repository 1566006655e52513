#pragma once
// SDL's windows as the hooks the system's window system and dialogs are built on.
#include <cstdint>

#include "platform/host/window.h"

struct SDL_Window;

namespace platform::sdl {

class SdlEvents;

class SdlWindows final : public host::WindowHost {
 public:
  explicit SdlWindows(const SdlEvents& events) : events_(events) {}

  bool ModalDialogs() override;
  bool Seen() override;
  // Sized in desktop points and drawn in real pixels, so a HiDPI output blurs nothing.
  host::NativeWindow* OpenWindow(const char* title, int32_t x, int32_t y, int32_t width,
                                 int32_t height, bool shown, bool resizable) override;
  void CloseWindow(host::NativeWindow* window) override;
  void ShowWindow(host::NativeWindow* window, bool shown) override;
  void DesktopSize(int32_t* width, int32_t* height) override;
  void UsableDesktopSize(int32_t* width, int32_t* height) override;
  FrameExtents Frame(host::NativeWindow* window) override;
  void PlaceClient(host::NativeWindow* window, int32_t x, int32_t y) override;
  // Back in the window form, it waits a moment for the window manager to frame the window
  // again, so that its frame can be known.
  void SetFullScreen(host::NativeWindow* window, bool fullScreen, int32_t width,
                     int32_t height) override;
  bool FullScreen(host::NativeWindow* window) override;
  void ClientOrigin(host::NativeWindow* window, int32_t* x, int32_t* y) override;
  void ClientSize(host::NativeWindow* window, int32_t* width, int32_t* height) override;
  void DrawnSize(host::NativeWindow* window, int32_t* width, int32_t* height) override;
  void Pointer(host::NativeWindow* window, int32_t* x, int32_t* y) override;
  void ShowPointer(bool show) override;
  bool PointerShown() override;
  bool SetIcon(host::NativeWindow* window, const uint32_t* argb, uint32_t width,
               uint32_t height) override;

 private:
  const SdlEvents& events_;
};

SDL_Window* SdlWindowOf(const host::NativeWindow* window);
// The SDL window behind a window or dialog handle of the installed system; null for others.
SDL_Window* SdlWindowOf(WindowHandle window);
// The window of ours with this SDL id; null for windows of others.
host::NativeWindow* NativeOfSdlId(uint32_t sdlWindowId);

}  // namespace platform::sdl
