#pragma once
// The graphics platform on SDL: our CPU rasteriser draws, SDL shows the frames. The
// hardware device presents through SDL's accelerated renderer, the reference device
// through its software renderer.
#include <cstdint>

#include "platform/graphics.h"

struct SDL_Renderer;

namespace platform::sdl {

class SdlGraphicsApi : public GraphicsApi {
 public:
  GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) override;
  Result CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) override;
  Result CreateTextureFromFile(GraphicsDevice* device, const char* path,
                               const TextureLoadParams& params, Texture** out) override;
  // Our fonts, drawn into the rasteriser's back buffer like sprites.
  Result CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) override;
};

// For tests and tools: the rasteriser behind a device of ours, and the SDL renderer that
// shows its frames (null once the window is gone).
GraphicsDevice* RasterDeviceOf(GraphicsDevice* device);
SDL_Renderer* RendererOf(GraphicsDevice* device);

}  // namespace platform::sdl
