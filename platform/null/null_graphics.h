#pragma once
// Null graphics: frames presented into nothing and counted; loss is the owner's to cause.
#include <cstdint>

#include "platform/graphics.h"
#include "platform/host/present.h"
#include "platform/null/null_shell.h"

namespace platform::null {

class NullGraphics final : public host::PresentHost {
 public:
  explicit NullGraphics(NullWindows& windows) : windows_(windows) {}

  bool Available() override { return true; }
  // The desktop's size is the windows'.
  bool DesktopMode(DisplayMode& out) override;
  // Either kind: with no screen behind it, both are always there.
  host::Presenter* OpenPresenter(host::NativeWindow* window, DeviceKind kind) override;

  // What GetAdapterDisplayMode reports as the desktop's format.
  PixelFormat desktopFormat = PixelFormat::X8R8G8B8;
  // What the devices' cooperative-level test answers: the owner loses and restores them.
  Result cooperativeLevel = RESULT_OK;
  // Frames presented by every device so far.
  uint64_t presentedFrames = 0;

 private:
  NullWindows& windows_;
};

}  // namespace platform::null
