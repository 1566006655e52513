#pragma once
// A graphics platform for tests: every call becomes one readable line in `log`, vertices
// handed to the device are kept, objects are counted, and faults can be injected.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakes/call_log.h"
#include "platform/graphics.h"

namespace fakes {

// The vertices the device was given, copied out of its bytes.
using CapturedVertex = platform::SpriteVertex;

// Objects: "system", "device", "bracket", "texture <path>", "font <height>".
class RecordingGraphics : public InstalledFake<platform::GraphicsApi, platform::SetGraphicsApi> {
 public:
  using InstalledFake::InstalledFake;

  platform::GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) override;
  platform::Result CreateFrameBracket(platform::GraphicsDevice* device,
                                      platform::FrameBracket** out) override;
  platform::Result CreateTextureFromFile(platform::GraphicsDevice* device, const char* path,
                                         const platform::TextureLoadParams& params,
                                         platform::Texture** out) override;
  platform::Result CreateFont(platform::GraphicsDevice* device, const platform::FontDesc& desc,
                              platform::Font** out) override;

  // Faults.
  bool noSystem = false;
  platform::Result displayModeResult = platform::RESULT_OK;
  platform::DisplayMode displayMode{1920, 1080, 60, platform::PixelFormat::X8R8G8B8};
  std::set<std::pair<platform::DeviceKind, uint32_t>> failingDevices;  // (kind, behaviour)
  bool failBracket = false;
  platform::Result cooperativeLevel = platform::RESULT_OK;
  platform::Result resetResult = platform::RESULT_OK;
  platform::Result beginSceneResult = platform::RESULT_OK;
  platform::Result presentResult = platform::RESULT_OK;
  std::set<std::string> missingFiles;
  std::set<int32_t> failingFontHeights;

  // What was passed.
  struct DeviceRequest {
    uint32_t adapter;
    platform::DeviceKind kind;
    platform::WindowHandle focusWindow;
    uint32_t behaviour;
    platform::PresentParameters parameters;
  };
  struct TextureRequest {
    std::string path;
    platform::TextureLoadParams params;
  };
  struct FontRequest {
    platform::FontDesc desc;  // faceName emptied: see `face`
    std::string face;
  };
  std::vector<DeviceRequest> deviceRequests;
  std::vector<platform::PresentParameters> resets;
  std::vector<TextureRequest> textureRequests;
  std::vector<FontRequest> fontRequests;
  std::vector<std::vector<CapturedVertex>> draws;
  platform::Light light;
  platform::Material material;
};

}  // namespace fakes
