#include "platform/image/image.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "platform/text/font.h"

namespace platform::null {

// Presents into nothing, counting the frames; loss and the screen form are the owner's.
class NullGraphics::Presenter final : public raster::PresentTarget {
 public:
  Presenter(NullGraphics& graphics, NullWindows& windows)
      : graphics_(graphics), windows_(windows) {}

  WindowHandle window = nullptr;

  Result PresentFrame(const uint32_t*, uint32_t, uint32_t) override {
    if (Failed(graphics_.cooperativeLevel)) return graphics_.cooperativeLevel;
    ++graphics_.presentedFrames;
    return RESULT_OK;
  }
  Result CooperativeLevel() override { return graphics_.cooperativeLevel; }
  // A reset takes the window into the device's screen form, as a real display does.
  Result Reconfigure(const PresentParameters& parameters) override {
    if (graphics_.cooperativeLevel == RESULT_DEVICE_LOST) return RESULT_DEVICE_LOST;
    graphics_.cooperativeLevel = RESULT_OK;
    windows_.SetScreenForm(window,
                           parameters.windowed ? ScreenForm::Window : ScreenForm::FullScreen);
    return RESULT_OK;
  }

 private:
  NullGraphics& graphics_;
  NullWindows& windows_;
};

namespace {

class NullGraphicsSystem final : public GraphicsSystem {
 public:
  NullGraphicsSystem(NullGraphics& graphics, NullWindows& windows,
                     NullGraphics::Presenter& presenter)
      : graphics_(graphics), windows_(windows), presenter_(presenter) {}

  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
    if (adapter != 0) return RESULT_INVALID_CALL;
    out.width = static_cast<uint32_t>(windows_.desktopWidth);
    out.height = static_cast<uint32_t>(windows_.desktopHeight);
    out.refreshRate = 60;
    out.format = graphics_.desktopFormat;
    return RESULT_OK;
  }

  // Either kind is our rasteriser; with no screen behind it, both are always available.
  Result CreateDevice(uint32_t, DeviceKind, WindowHandle focusWindow, uint32_t,
                      PresentParameters& parameters, GraphicsDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_CALL;
    *out = nullptr;
    WindowHandle window =
        parameters.deviceWindow != nullptr ? parameters.deviceWindow : focusWindow;
    if (windows_.Find(window) == nullptr) return RESULT_INVALID_CALL;
    presenter_.window = window;
    *out = raster::CreateRasterDevice(parameters, &presenter_);
    if (*out == nullptr) return RESULT_INVALID_CALL;
    windows_.SetScreenForm(window,
                           parameters.windowed ? ScreenForm::Window : ScreenForm::FullScreen);
    return RESULT_OK;
  }

  void Release() override { delete this; }

 private:
  ~NullGraphicsSystem() = default;
  NullGraphics& graphics_;
  NullWindows& windows_;
  NullGraphics::Presenter& presenter_;
};

}  // namespace

NullGraphics::NullGraphics(NullWindows& windows)
    : windows_(windows), presenter_(std::make_unique<Presenter>(*this, windows)) {}

NullGraphics::~NullGraphics() = default;

GraphicsSystem* NullGraphics::CreateGraphicsSystem(uint32_t sdkVersion) {
  if (sdkVersion != SDK_VERSION) return nullptr;
  return new NullGraphicsSystem(*this, windows_, *presenter_);
}

Result NullGraphics::CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) {
  return raster::CreateFrameBracket(device, out);
}

Result NullGraphics::CreateTextureFromFile(GraphicsDevice* device, const char* path,
                                           const TextureLoadParams& params, Texture** out) {
  if (device == nullptr) return RESULT_INVALID_CALL;
  return image::CreateTextureFromFile(path, params, out);
}

Result NullGraphics::CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) {
  return text::CreateFont(device, desc, out);
}

}  // namespace platform::null
