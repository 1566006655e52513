#include "gfx/reset.h"

#include "core/handle.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/text.h"
#include "gfx/texture.h"

namespace game {

void ResetDevice() {
  PresentParams = BuildPresentParameters(ScreenMode, DesktopFormat);
  ReleaseFonts();
  ReleaseHandle(FrameSprite);
  // Nothing after start-up needs the rendering system; the device works on without it.
  ReleaseHandle(RenderSystem);
  if (RenderDevice == nullptr) return;

  // A failed reset leaves the device unusable until the next one; nothing to do here.
  RenderDevice->Reset(PresentParams);
  platform::FrameBracket* bracket = nullptr;
  if (platform::Succeeded(platform::GetGraphicsApi().CreateFrameBracket(RenderDevice, &bracket))) {
    FrameSprite = bracket;
  }
  CreateFonts();
  // The atlas lives in the managed pool and survives the reset; only the binding is lost.
  RenderDevice->SetTexture(0, TextureSlots[0].texture);
}

void ReleaseGraphics() {
  ReleaseFonts();
  ReleaseHandle(FrameSprite);
  ReleaseHandle(RenderDevice);
  ReleaseHandle(RenderSystem);
}

}  // namespace game
