#pragma once
// Our CPU rasteriser, behind the platform's device interface.
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace platform::raster {

// Where finished frames go and where device loss comes from: the windowing backend.
class PresentTarget {
 public:
  // pixels: width*height of 0xAARRGGBB (alpha meaningless), row-major, top row first.
  virtual Result PresentFrame(const uint32_t* pixels, uint32_t width, uint32_t height) = 0;
  // RESULT_OK, RESULT_DEVICE_LOST or RESULT_DEVICE_NOT_RESET.
  virtual Result CooperativeLevel() = 0;
  // The device was reset with these parameters (window or full screen).
  virtual Result Reconfigure(const PresentParameters& parameters) = 0;
  // The device is going; a target it owns goes with it.
  virtual void DeviceReleased() {}

 protected:
  ~PresentTarget() = default;
};

class RasterTexture;

// Creates a device rendering into a back buffer of the parameters' size and format.
// target may be null: frames are then only kept in the back buffer (tests, benchmarks).
GraphicsDevice* CreateRasterDevice(const PresentParameters& parameters, PresentTarget* target);

// The target a device made by CreateRasterDevice presents to.
PresentTarget* RasterPresentTarget(GraphicsDevice* device);

// The back buffer of a device made by CreateRasterDevice, as 0xFFRRGGBB after any
// 16- or 15-bit quantisation; width*height pixels, row-major.
const uint32_t* RasterBackBuffer(GraphicsDevice* device, uint32_t* width, uint32_t* height);

// A texture for a raster device from decoded texels (after any colour key), with a mip
// chain of mipLevels levels, 0 (or more than there can be) for all of them down to 1x1.
// Each smaller level is a 2x2 box filter of the one above.
Texture* CreateRasterTexture(uint32_t width, uint32_t height, const uint32_t* argb,
                             uint32_t mipLevels = 0);

// The frame bracket of a raster device.
FrameBracket* CreateRasterFrameBracket(GraphicsDevice* device);

// What every backend drawing with our rasteriser answers for its graphics API's frame
// bracket: the bracket of the raster device.
Result CreateFrameBracket(GraphicsDevice* rasterDevice, FrameBracket** out);

// The current value of a state of a raster device (what the frame bracket set or restored); 0
// for a state or stage past the device's tables, which setting refuses.
uint32_t RasterRenderState(GraphicsDevice* device, RenderState state);
uint32_t RasterTextureStageState(GraphicsDevice* device, uint32_t stage, TextureStageState state);
// The texture bound to a stage, the vertex format and the viewport: with the two above,
// what a backend's own draw (text) reads back to put the device as it found it.
Texture* RasterBoundTexture(GraphicsDevice* device, uint32_t stage);
uint32_t RasterVertexFormat(GraphicsDevice* device);
Viewport RasterViewport(GraphicsDevice* device);

// On by default; off sends every triangle through the general triangle path, so tests can
// compare the rectangle fast path against it.
void SetRasterFastPath(GraphicsDevice* device, bool enabled);
// Quads drawn as rectangles by the fast path since the device was made: the pixels are the
// same either way, so this is how a test sees that sprites still take it.
uint64_t RasterRectangleCount(GraphicsDevice* device);

}  // namespace platform::raster
