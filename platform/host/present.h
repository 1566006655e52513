#pragma once
// What a backend supplies to show the pictures our rasteriser draws: the desktop's mode, and
// presenters that show a finished picture in a window and say when it was lost.
#include <cstdint>

#include "platform/graphics.h"
#include "platform/host/window.h"

namespace platform::host {

class Presenter {
 public:
  // pixels: width*height of 0xAARRGGBB (alpha meaningless), row-major, top row first; shown as
  // large as fits the client area with its shape kept, centred on black. RESULT_DEVICE_LOST
  // while it cannot be shown.
  virtual Result Show(const uint32_t* pixels, uint32_t width, uint32_t height) = 0;
  // RESULT_OK; RESULT_DEVICE_LOST while the picture is lost (the window minimised, the video
  // device reset); RESULT_DEVICE_NOT_RESET once it could be shown again after a Restore.
  virtual Result State() = 0;
  // Usable again after a loss; RESULT_DEVICE_LOST while that cannot be yet.
  virtual Result Restore() = 0;
  // Lets go of the window and is gone: before the window closes, or when the device goes.
  virtual void Close() = 0;

 protected:
  ~Presenter() = default;
};

class PresentHost {
 public:
  // Whether there is a display to show pictures on at all.
  virtual bool Available() = 0;
  // The desktop of adapter 0: its size, refresh rate and format; false when there is none.
  virtual bool DesktopMode(DisplayMode& out) = 0;
  // A presenter for the window: Hardware asks for the fastest way the system has, Reference
  // for the plainest, which is there on every display. Null when that kind is not available.
  virtual Presenter* OpenPresenter(NativeWindow* window, DeviceKind kind) = 0;

 protected:
  ~PresentHost() = default;
};

}  // namespace platform::host
