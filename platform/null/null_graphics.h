#pragma once
// Null graphics: our rasteriser drawing into memory, presenting into nothing.
#include <cstdint>
#include <memory>
#include "platform/graphics.h"
#include "platform/null/null_shell.h"

namespace platform::null {

// Devices are our raster devices themselves: RasterBackBuffer reads what a frame drew.
class NullGraphics final : public GraphicsApi {
 public:
  explicit NullGraphics(NullWindows& windows);
  ~NullGraphics() override;

  GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) override;
  Result CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) override;
  Result CreateTextureFromFile(GraphicsDevice* device, const char* path,
                               const TextureLoadParams& params, Texture** out) override;
  // Our fonts, drawing through the raster device like the SDL backend's.
  Result CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) override;

  // What GetAdapterDisplayMode reports (the desktop's size is the window system's).
  PixelFormat desktopFormat = PixelFormat::X8R8G8B8;
  // What the devices' cooperative-level test answers: the owner loses and restores them.
  Result cooperativeLevel = RESULT_OK;
  // Frames presented by every device so far.
  uint64_t presentedFrames = 0;

  class Presenter;

 private:
  NullWindows& windows_;
  std::unique_ptr<Presenter> presenter_;
};

}  // namespace platform::null
