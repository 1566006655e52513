#pragma once
// Showing our rasteriser's pictures on SDL: in the window's own surface (on X11 shared memory,
// no OpenGL), scaled there by our scaler. The hardware kind of presenter writes straight into
// the surface with the fastest kernels the machine has; the reference kind, the plainest,
// scales with the portable ones and lets SDL convert into the surface's format.
#include <cstdint>
#include <vector>

#include "platform/host/present.h"

namespace platform::sdl {

class SdlPresent final : public host::PresentHost {
 public:
  bool Available() override;
  bool DesktopMode(DisplayMode& out) override;
  // One presenter a window at a time.
  host::Presenter* OpenPresenter(host::NativeWindow* window, DeviceKind kind) override;
};

// For tests and tools: how a device's frames reach the screen ("surface, avx2"); null once its
// window is gone.
const char* PresentPathOf(GraphicsDevice* device);
// What the device's window shows now, as 0xFFRRGGBB rows top first; false once it is gone.
bool ShownPixels(GraphicsDevice* device, std::vector<uint32_t>& pixels, int* width, int* height);

}  // namespace platform::sdl
