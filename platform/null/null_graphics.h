#pragma once
// Null graphics: frames presented into nothing and counted; loss is the owner's to cause.
#include <cstdint>

#include "platform/host/present.h"
#include "platform/null/null_shell.h"

namespace platform::null {

class NullGraphics final : public host::PresentHost {
 public:
  explicit NullGraphics(NullWindows& windows) : windows_(windows) {}

  bool Available() override { return true; }
  // The desktop's size is the windows'.
  bool DesktopMode(DisplayMode& out) override {
    out = {static_cast<uint32_t>(windows_.desktopWidth),
           static_cast<uint32_t>(windows_.desktopHeight), 60, desktopFormat};
    return true;
  }
  // Either kind: with no screen behind it, both are always there.
  host::Presenter* OpenPresenter(host::NativeWindow*, DeviceKind) override {
    return new Presenter(*this);
  }

  // What GetAdapterDisplayMode reports as the desktop's format.
  PixelFormat desktopFormat = PixelFormat::X8R8G8B8;
  // What the devices' cooperative-level test answers: the owner loses and restores them.
  Result cooperativeLevel = RESULT_OK;
  // Frames presented by every device so far.
  uint64_t presentedFrames = 0;

 private:
  class Presenter final : public host::Presenter {
   public:
    explicit Presenter(NullGraphics& owner) : owner_(owner) {}
    Result Show(const uint32_t*, uint32_t, uint32_t) override {
      if (Failed(owner_.cooperativeLevel)) return owner_.cooperativeLevel;
      ++owner_.presentedFrames;
      return RESULT_OK;
    }
    Result State() override { return owner_.cooperativeLevel; }
    Result Restore() override {
      if (owner_.cooperativeLevel != RESULT_DEVICE_LOST) owner_.cooperativeLevel = RESULT_OK;
      return owner_.cooperativeLevel;
    }
    void Close() override { delete this; }

   private:
    ~Presenter() = default;
    NullGraphics& owner_;
  };

  NullWindows& windows_;
};

}  // namespace platform::null
