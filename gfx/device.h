#pragma once
// The one rendering device, its fixed states and the per-tick frame protocol.
#include <cstdint>

#include "core/shell_state.h"
#include "gfx/graphics_state.h"
#include "platform/graphics.h"

namespace game {

constexpr uint32_t BACK_BUFFER_WIDTH = 640;
constexpr uint32_t BACK_BUFFER_HEIGHT = 480;

// Each handle is empty until created and emptied again when released.
// Only needed until the first reset.
inline constexpr platform::GraphicsSystem*& RenderSystem = GraphicsLayer.renderSystem;
inline constexpr platform::GraphicsDevice*& RenderDevice = GraphicsLayer.renderDevice;
inline constexpr platform::PresentParameters& PresentParams = GraphicsLayer.presentParams;
// Read once at start, reused by every reset.
inline constexpr platform::PixelFormat& DesktopFormat = GraphicsLayer.desktopFormat;
inline constexpr platform::FrameBracket*& FrameSprite = GraphicsLayer.frameSprite;

// Full screen with a 16-bit back buffer; any other mode a window in the desktop's format.
platform::PresentParameters BuildPresentParameters(ScreenModeKind screenMode,
                                                   platform::PixelFormat desktopFormat);

// Creates the device for ScreenMode with MainWindow as focus window. False ends the program.
bool InitGraphics();
// Mode 0 installs the material and light, 1 switches lighting on, anything else off.
// Kept as part of the system: this game only sets modes 0 and 2 at start, tests try each.
void SetLighting(int32_t mode);

// anyFailure: true for any failed cooperative-level answer; false only while the device
// is lost and cannot be reset yet. No device: false.
bool DeviceLost(bool anyFailure);

platform::Result ClearFrame();
// True when the scene began; only then may the frame be drawn and EndFrame called.
bool BeginFrame();
void EndFrame();
platform::Result PresentFrame();

}  // namespace game
