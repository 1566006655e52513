#pragma once
// Showing our rasteriser's pictures on SDL: the hardware kind of presenter through SDL's
// accelerated renderer, the reference kind through its software renderer.
#include <cstdint>

#include "platform/host/present.h"

struct SDL_Renderer;

namespace platform::sdl {

class SdlPresent final : public host::PresentHost {
 public:
  bool Available() override;
  bool DesktopMode(DisplayMode& out) override;
  host::Presenter* OpenPresenter(host::NativeWindow* window, DeviceKind kind) override;
};

// For tests and tools: the SDL renderer that shows a device's frames (null once the window
// is gone).
SDL_Renderer* RendererOf(GraphicsDevice* device);

}  // namespace platform::sdl
