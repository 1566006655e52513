/*
 * Brings up the Direct3D device and runs the steps of a frame on it. InitGraphics comes first: it
 * stores the system, the desktop format, the present parameters, the device and the frame bracket
 * in the shared graphics record, each step using what the earlier ones stored. The frame functions
 * then read the device from that record on every call, and answer with a failure or do nothing
 * while it is empty. Drawing belongs between a successful BeginFrame and EndFrame.
 */
#include "gfx/device.h"

#include "core/shell_state.h"

namespace game {

using platform::RenderState;
using platform::TextureStageState;

namespace {

// The fallback chain: the preferred device with and without hardware vertex processing,
// then the reference device, with a warning before it.
bool CreateRenderDevice() {
  struct Attempt {
    platform::DeviceKind kind;
    uint32_t behaviour;
    const char* warningBefore;
  };
  static constexpr Attempt ATTEMPTS[] = {
      {platform::DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING, nullptr},
      {platform::DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING, nullptr},
      {platform::DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING,
       "HALモードでDIRECT3Dデバイスを作成できません\nREFモードで再試行します"},
  };
  // The first entry that yields a device ends the loop. A machine without hardware vertex
  // processing therefore moves to the second entry silently, and the warning box appears only
  // after both hardware entries have failed.
  for (const Attempt& attempt : ATTEMPTS) {
    if (attempt.warningBefore != nullptr) {
      platform::GetShell().ShowMessageBox(attempt.warningBefore, nullptr);
    }
    platform::GraphicsDevice* device = nullptr;
    // Both a success code and a non-null pointer are required. The local pointer keeps
    // RenderDevice untouched by failed attempts.
    if (platform::Succeeded(RenderSystem->CreateDevice(
            0, attempt.kind, MainWindow, attempt.behaviour, PresentParams, &device)) &&
        device != nullptr) {
      RenderDevice = device;
      return true;
    }
  }
  platform::GetShell().ShowMessageBox("DIRECT3Dデバイスの作成に失敗しました", nullptr);
  return false;
}

// Needs RenderDevice to be set, since it is dereferenced unchecked.
void SetFixedStates() {
  platform::GraphicsDevice& device = *RenderDevice;
  // Stage 0 multiplies each texel by the diffuse colour, and alpha likewise below: a channel of
  // 128 under a diffuse value of 128 comes out near 64, while 255 leaves the texel as it is.
  device.SetTextureStageState(0, TextureStageState::ColorOp, platform::TOP_MODULATE);
  device.SetTextureStageState(0, TextureStageState::ColorArg1, platform::TA_TEXTURE);
  device.SetTextureStageState(0, TextureStageState::ColorArg2, platform::TA_DIFFUSE);
  // Point sampling keeps enlarged pixel art hard-edged instead of blending neighbouring texels.
  device.SetTextureStageState(0, TextureStageState::MagFilter, platform::TEXF_POINT);
  device.SetTextureStageState(0, TextureStageState::MinFilter, platform::TEXF_POINT);
  device.SetTextureStageState(0, TextureStageState::MipFilter, platform::TEXF_POINT);
  device.SetTextureStageState(0, TextureStageState::AlphaOp, platform::TOP_MODULATE);
  device.SetTextureStageState(0, TextureStageState::AlphaArg1, platform::TA_TEXTURE);
  device.SetTextureStageState(0, TextureStageState::AlphaArg2, platform::TA_DIFFUSE);
  device.SetRenderState(RenderState::ZEnable, 1);
  device.SetRenderState(RenderState::ZWriteEnable, 1);
  device.SetViewport({0, 0, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT, 0.0f, 1.0f});
}

}  // namespace

platform::PresentParameters BuildPresentParameters(ScreenModeKind screenMode,
                                                   platform::PixelFormat desktopFormat) {
  platform::PresentParameters p;
  const bool fullScreen = screenMode == ScreenModeKind::FullScreen;
  p.backBufferWidth = BACK_BUFFER_WIDTH;
  p.backBufferHeight = BACK_BUFFER_HEIGHT;
  p.backBufferFormat = fullScreen ? platform::PixelFormat::R5G6B5 : desktopFormat;
  p.backBufferCount = 1;
  p.swapEffect = platform::SwapEffect::Discard;
  p.windowed = !fullScreen;
  // The depth buffer is created along with the device; the depth test that SetFixedStates enables
  // works against it.
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = platform::PixelFormat::D16;
  return p;
}

bool InitGraphics() {
  RenderSystem = platform::GetGraphicsApi().CreateGraphicsSystem(platform::SDK_VERSION);
  if (RenderSystem == nullptr) return false;

  platform::DisplayMode desktop;
  if (platform::Failed(RenderSystem->GetAdapterDisplayMode(0, desktop))) return false;
  DesktopFormat = desktop.format;

  // The desktop format has to be known by now, because a windowed back buffer takes it over.
  PresentParams = BuildPresentParameters(ScreenMode, DesktopFormat);
  if (!CreateRenderDevice()) return false;

  SetFixedStates();
  // The order matters: mode 0 installs the material and light but also switches lighting on, and
  // mode 2 then switches it off. Swapped, the game would start with lighting on.
  SetLighting(0);
  SetLighting(2);

  platform::FrameBracket* bracket = nullptr;
  if (platform::Failed(platform::GetGraphicsApi().CreateFrameBracket(RenderDevice, &bracket)) ||
      bracket == nullptr) {
    platform::GetShell().ShowMessageBox("スプライトの作成に失敗しました", "");
    return false;
  }
  FrameSprite = bracket;
  return true;
}

void SetLighting(int32_t mode) {
  platform::GraphicsDevice& device = *RenderDevice;
  if (mode == 0) {
    platform::Material material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    material.ambient = {0.5f, 0.5f, 0.5f, 0.0f};

    platform::Light light;
    light.type = platform::LIGHT_DIRECTIONAL;
    light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.ambient = {0.5f, 0.5f, 0.5f, 0.0f};
    light.direction = {0.0f, 0.0f, 1.0f};

    device.SetRenderState(RenderState::Lighting, 1);
    device.SetRenderState(RenderState::ShadeMode, platform::SHADE_GOURAUD);
    device.SetRenderState(RenderState::SpecularEnable, 0);
    device.SetLight(0, light);
    device.SetMaterial(material);
    device.SetRenderState(RenderState::NormalizeNormals, 1);
    device.LightEnable(0, true);
  } else {
    // Material and light stay as they were, so mode 1 relies on an earlier mode 0 call for them.
    device.SetRenderState(RenderState::Lighting, mode == 1 ? 1 : 0);
  }
}

// A device that is back but awaiting its reset answers with a failure other than
// RESULT_DEVICE_LOST, so it gives true with anyFailure set and false without.
bool DeviceLost(bool anyFailure) {
  if (RenderDevice == nullptr) return false;
  const platform::Result level = RenderDevice->TestCooperativeLevel();
  return anyFailure ? platform::Failed(level) : level == platform::RESULT_DEVICE_LOST;
}

// Without a device (never reached once start-up succeeded) the frame does nothing.
platform::Result ClearFrame() {
  if (RenderDevice == nullptr) return platform::RESULT_INVALID_CALL;
  return RenderDevice->Clear(platform::CLEAR_TARGET, 0, 1.0f, 0);
}

// A reset whose bracket object could not be made again leaves FrameSprite empty; the frame
// then runs without the bracket until the next reset brings it back.
bool BeginFrame() {
  if (RenderDevice == nullptr) return false;
  if (FrameSprite != nullptr) FrameSprite->Begin();
  return platform::Succeeded(RenderDevice->BeginScene());
}

// FrameSprite is tested afresh here, so it must not change between BeginFrame and this call, or
// the bracket's Begin and End would no longer pair up.
void EndFrame() {
  if (RenderDevice == nullptr) return;
  if (FrameSprite != nullptr) FrameSprite->End();
  RenderDevice->EndScene();
}

// The result goes back to the caller unfiltered, since in Direct3D a lost device commonly shows
// itself first when presenting.
platform::Result PresentFrame() {
  if (RenderDevice == nullptr) return platform::RESULT_INVALID_CALL;
  return RenderDevice->Present();
}

}  // namespace game
