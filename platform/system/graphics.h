#pragma once
// The game's graphics, written once: our rasteriser draws every device's frames, which a
// backend's presenter shows in the device's window; the device follows its window's form.
#include "platform/graphics.h"
#include "platform/host/present.h"

namespace platform::system {

class Windows;

class Graphics final : public GraphicsApi {
 public:
  Graphics(host::PresentHost& present, Windows& windows) : present_(present), windows_(windows) {}

  // Null without a display, or for another version.
  GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) override;
  Result CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) override;
  Result CreateTextureFromFile(GraphicsDevice* device, const char* path,
                               const TextureLoadParams& params, Texture** out) override;
  // Our fonts, drawn into the device's back buffer like sprites.
  Result CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) override;

 private:
  host::PresentHost& present_;
  Windows& windows_;
};

// The backend's presenter that a device of ours shows its frames through; null once its
// window is gone, or for a device of another kind.
host::Presenter* PresenterOf(GraphicsDevice* device);

}  // namespace platform::system
