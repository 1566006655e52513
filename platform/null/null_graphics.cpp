/*
 * Presents frames by counting them. Presenters keep no state of their own and answer from their
 * owner's cooperativeLevel, so changing that one field changes the answer of them all.
 */
#include "platform/null/null_graphics.h"

namespace platform::null {
namespace {

class Presenter final : public host::Presenter {
 public:
  explicit Presenter(NullGraphics& owner) : owner_(owner) {}

  Result Show(const uint32_t*, uint32_t, uint32_t) override {
    // A frame refused here is not counted, and the caller gets the level itself as the failure.
    if (Failed(owner_.cooperativeLevel)) return owner_.cooperativeLevel;
    ++owner_.presentedFrames;
    return RESULT_OK;
  }
  Result State() override { return owner_.cooperativeLevel; }
  Result Restore() override {
    // A lost device stays lost until the owner changes the level; any other value becomes
    // RESULT_OK for every presenter of this owner.
    if (owner_.cooperativeLevel == RESULT_DEVICE_LOST) return RESULT_DEVICE_LOST;
    owner_.cooperativeLevel = RESULT_OK;
    return RESULT_OK;
  }
  void Close() override { delete this; }

 private:
  ~Presenter() = default;
  NullGraphics& owner_;
};

}  // namespace

bool NullGraphics::DesktopMode(DisplayMode& out) {
  out.width = static_cast<uint32_t>(windows_.desktopWidth);
  out.height = static_cast<uint32_t>(windows_.desktopHeight);
  out.refreshRate = 60;
  out.format = desktopFormat;
  return true;
}

host::Presenter* NullGraphics::OpenPresenter(host::NativeWindow*, DeviceKind) {
  return new Presenter(*this);
}

}  // namespace platform::null
