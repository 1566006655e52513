/*
 * Creates raster devices and connects their frames to the backend's presenter for a window.
 * CreateDevice opens the presenter, wraps it in a present target attached to that window and hands
 * the target to the rasteriser, which then calls it to show frames, query the state and
 * reconfigure. Either the window or the device may go first: a closing window takes the presenter
 * away, and the target itself lives on until the device is released. Textures and fonts are passed
 * on to their own modules.
 */
#include "platform/system/graphics.h"

#include <cstdio>
#include <string>

#include "platform/image/image.h"
#include "platform/raster/raster_device.h"
#include "platform/system/windows.h"
#include "platform/text/font.h"

namespace platform::system {
namespace {

// What a device presents through: the backend's presenter for its window, which the device
// owns; a reset takes the window into the device's screen form, as a real display does.
class DevicePresenter final : public raster::PresentTarget, public WindowAttachment {
 public:
  DevicePresenter(Windows& windows, WindowHandle window, host::Presenter* presenter)
      : windows_(windows), window_(window), presenter_(presenter) {
    // Attaching lets the window call WindowClosing on this object, so DeviceReleased must detach
    // it before deleting it.
    windows_.Attach(window_, this);
  }

  host::Presenter* Presenter() const { return presenter_; }

  Result PresentFrame(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    return presenter_ != nullptr ? presenter_->Show(pixels, width, height) : RESULT_DEVICE_LOST;
  }
  Result CooperativeLevel() override {
    return presenter_ != nullptr ? presenter_->State() : RESULT_DEVICE_LOST;
  }
  Result Reconfigure(const PresentParameters& parameters) override {
    if (presenter_ == nullptr) return RESULT_DEVICE_LOST;
    // The window changes form only once the presenter is restored; on failure it stays as it was
    // and the caller gets the presenter's own result.
    if (const Result restored = presenter_->Restore(); Failed(restored)) return restored;
    ApplyForm(parameters);
    return RESULT_OK;
  }
  void DeviceReleased() override {
    WindowClosing();
    windows_.Detach(window_, this);
    delete this;
  }
  void WindowClosing() override {
    // Runs when the window closes and again when the device is released. Clearing the pointer
    // makes the second run do nothing, and later frames report a lost device.
    if (presenter_ != nullptr) presenter_->Close();
    presenter_ = nullptr;
  }

  // A full-screen device takes the whole desktop; a windowed one gives it back.
  void ApplyForm(const PresentParameters& parameters) {
    host::NativeWindow* native = windows_.NativeOf(window_);
    // Equality here means the window already has the wanted form: a full-screen window with
    // windowed false compares true with true and is left alone. A window with no native
    // counterpart is skipped.
    if (native == nullptr || windows_.Host().FullScreen(native) == !parameters.windowed) return;
    windows_.SetScreenForm(window_,
                           parameters.windowed ? ScreenForm::Window : ScreenForm::FullScreen);
  }

 private:
  ~DevicePresenter() = default;
  Windows& windows_;
  WindowHandle window_;
  host::Presenter* presenter_;
};

class System final : public GraphicsSystem {
 public:
  System(host::PresentHost& present, Windows& windows) : present_(present), windows_(windows) {}

  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
    if (adapter != 0) return RESULT_INVALID_CALL;
    return present_.DesktopMode(out) ? RESULT_OK : RESULT_FAIL;
  }

  // Vertex processing is ours either way; only the way frames reach the screen differs.
  Result CreateDevice(uint32_t, DeviceKind kind, WindowHandle focusWindow, uint32_t,
                      PresentParameters& parameters, GraphicsDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_CALL;
    *out = nullptr;
    // The device's own window wins; the focus window serves only when none is named.
    const WindowHandle window =
        parameters.deviceWindow != nullptr ? parameters.deviceWindow : focusWindow;
    host::NativeWindow* native = windows_.NativeOf(window);
    if (native == nullptr) return RESULT_INVALID_CALL;
    host::Presenter* presenter = present_.OpenPresenter(native, kind);
    if (presenter == nullptr) return RESULT_NOT_AVAILABLE;
    auto* target = new DevicePresenter(windows_, window, presenter);
    *out = raster::CreateRasterDevice(parameters, target);
    if (*out == nullptr) {
      // No device exists to release the target, so it is done here, which closes the presenter,
      // detaches from the window and frees the target.
      target->DeviceReleased();
      return RESULT_INVALID_CALL;
    }
    // Comes last so that a creation that fails never changes the window's form.
    target->ApplyForm(parameters);
    return RESULT_OK;
  }

  void Release() override { delete this; }

 private:
  ~System() = default;
  host::PresentHost& present_;
  Windows& windows_;
};

}  // namespace

GraphicsSystem* Graphics::CreateGraphicsSystem(uint32_t sdkVersion) {
  if (sdkVersion != SDK_VERSION || !present_.Available()) return nullptr;
  return new System(present_, windows_);
}

Result Graphics::CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) {
  return raster::CreateFrameBracket(device, out);
}

Result Graphics::CreateTextureFromFile(GraphicsDevice* device, const char* path,
                                       const TextureLoadParams& params, Texture** out) {
  if (device == nullptr) return RESULT_INVALID_CALL;
  std::string error;
  const Result result = image::CreateTextureFromFile(path, params, out, &error);
  // The game's box names only the file; the reason goes where a player can look it up.
  if (Failed(result) && !error.empty())
    std::fprintf(stderr, "garden: cannot load the texture %s: %s\n", path, error.c_str());
  return result;
}

Result Graphics::CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) {
  return text::CreateFont(device, desc, out);
}

host::Presenter* PresenterOf(GraphicsDevice* device) {
  // A target of another class, or none at all, casts to null. One of ours whose window has closed
  // also yields null, through its cleared presenter.
  auto* target = dynamic_cast<DevicePresenter*>(raster::RasterPresentTarget(device));
  return target != nullptr ? target->Presenter() : nullptr;
}

}  // namespace platform::system
