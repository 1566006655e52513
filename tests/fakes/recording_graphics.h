#pragma once
// A graphics platform for tests: every call becomes one readable line in `log`, vertices
// handed to the device are kept, objects are counted, and faults can be injected.
// Objects stay allocated until the fake goes, so a stale handle is caught as misuse
// instead of crashing.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"

namespace fakes {

// The vertices the device was given, copied out of its bytes.
using CapturedVertex = platform::SpriteVertex;

class RecordingGraphics : public platform::GraphicsApi {
 public:
  RecordingGraphics();
  ~RecordingGraphics() override;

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

  std::vector<std::string> log;
  // Releases of released objects, calls on them, and objects that are not ours.
  int misuses = 0;

  // Objects created and not yet released whose name starts with `kind` ("" for all).
  int Live(const std::string& kind = "") const;
  // The log lines that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;
  // The name of one of our objects ("system", "device", "bracket", "texture <path>",
  // "font <height>"), "none" for null, "foreign" for anything else.
  template <typename T>
  static std::string NameOf(T* object);

  class Object;

 private:
  template <typename T>
  T* Make(const std::string& name);

  std::vector<std::unique_ptr<Object>> objects_;
};

// Identifies the fake's objects behind the platform interfaces.
class RecordingGraphics::Object {
 public:
  Object(RecordingGraphics& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  virtual ~Object() = default;
  const std::string& name() const { return name_; }
  bool released() const { return released_; }

 protected:
  // Logs a call on this object; a call on a released object is misuse.
  void Use(const std::string& line);
  void ReleaseObject();
  RecordingGraphics& owner_;

 private:
  std::string name_;
  bool released_ = false;
};

template <typename T>
std::string RecordingGraphics::NameOf(T* object) {
  if (object == nullptr) return "none";
  const Object* ours = dynamic_cast<const Object*>(object);
  return ours != nullptr ? ours->name() : "foreign";
}

}  // namespace fakes
