/*
 * Stands in for a graphics platform without drawing anything: its objects pass a line of text per
 * call to Use and answer with results set in the RecordingGraphics that owns them. Control starts
 * at CreateGraphicsSystem, whose system makes the device; brackets, textures and fonts come from
 * the recorder's own methods. Injected faults are read from the recorder at the moment of the
 * call, so a test can change them between calls. Creation requests and resets are stored before
 * such a fault is answered, so refused attempts are kept too.
 */
#include "fakes/recording_graphics.h"

#include <cstring>
#include <functional>

namespace fakes {

using platform::Result;

namespace {

// These strings end up in log lines, so renaming one changes what a test compares. Without a
// default case, a compiler that warns about switches can point out an enumerator added later;
// until it has a case it reads "?".
const char* Name(platform::RenderState state) {
  using platform::RenderState;
  switch (state) {
    case RenderState::ZEnable: return "ZEnable";
    case RenderState::ShadeMode: return "ShadeMode";
    case RenderState::ZWriteEnable: return "ZWriteEnable";
    case RenderState::SrcBlend: return "SrcBlend";
    case RenderState::DestBlend: return "DestBlend";
    case RenderState::CullMode: return "CullMode";
    case RenderState::AlphaBlendEnable: return "AlphaBlendEnable";
    case RenderState::SpecularEnable: return "SpecularEnable";
    case RenderState::Lighting: return "Lighting";
    case RenderState::NormalizeNormals: return "NormalizeNormals";
  }
  return "?";
}

const char* Name(platform::TextureStageState state) {
  using platform::TextureStageState;
  switch (state) {
    case TextureStageState::ColorOp: return "ColorOp";
    case TextureStageState::ColorArg1: return "ColorArg1";
    case TextureStageState::ColorArg2: return "ColorArg2";
    case TextureStageState::AlphaOp: return "AlphaOp";
    case TextureStageState::AlphaArg1: return "AlphaArg1";
    case TextureStageState::AlphaArg2: return "AlphaArg2";
    case TextureStageState::AddressU: return "AddressU";
    case TextureStageState::AddressV: return "AddressV";
    case TextureStageState::MagFilter: return "MagFilter";
    case TextureStageState::MinFilter: return "MinFilter";
    case TextureStageState::MipFilter: return "MipFilter";
  }
  return "?";
}

// Two-way choice: whatever is not Hardware reads "Reference".
const char* Name(platform::DeviceKind kind) {
  return kind == platform::DeviceKind::Hardware ? "Hardware" : "Reference";
}

}  // namespace

namespace {

using Owned = OwnedObject<RecordingGraphics>;

// Has no behaviour beyond its release; its name carries the path, which is how a SetTexture line
// tells one texture from another.
class FakeTexture final : public platform::Texture, public Owned {
 public:
  using Owned::Owned;
  void Release() override { ReleaseObject(); }
};

class FakeFont final : public platform::Font, public Owned {
 public:
  using Owned::Owned;
  int32_t DrawText(const char* text, int32_t, platform::Rect& rect, uint32_t format,
                   uint32_t colour) override {
    // The unnamed length argument is ignored, so the text must end in a null. Only the rectangle's
    // left and top are logged, and the colour is padded to eight digits: 0xFF00 gives 0x0000ff00.
    Use(Format("DrawText %s %s %d %d 0x%x 0x%08x", name().c_str(), text, rect.left, rect.top,
               format, colour));
    return 0;
  }
  void Release() override { ReleaseObject(); }
};

// Begin and End succeed whatever the order; a bracket fault can be injected only at its creation,
// through failBracket.
class FakeBracket final : public platform::FrameBracket, public Owned {
 public:
  using Owned::Owned;
  Result Begin() override {
    Use("Begin bracket");
    return platform::RESULT_OK;
  }
  Result End() override {
    Use("End bracket");
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

// Most setters leave nothing but their log line; light, material, reset parameters and drawn
// vertices are also copied into the recorder, where they outlast the device.
class FakeDevice final : public platform::GraphicsDevice, public Owned {
 public:
  using Owned::Owned;

  Result TestCooperativeLevel() override {
    Use("TestCooperativeLevel");
    return owner_.cooperativeLevel;
  }
  Result Reset(const platform::PresentParameters& parameters) override {
    Use("Reset");
    owner_.resets.push_back(parameters);
    return owner_.resetResult;
  }
  Result SetRenderState(platform::RenderState state, uint32_t value) override {
    Use(Format("SetRenderState %s %u", Name(state), value));
    return platform::RESULT_OK;
  }
  Result SetTextureStageState(uint32_t stage, platform::TextureStageState state,
                              uint32_t value) override {
    Use(Format("SetTextureStageState %u %s %u", stage, Name(state), value));
    return platform::RESULT_OK;
  }
  Result SetViewport(const platform::Viewport& v) override {
    // %g drops trailing zeros, so a depth range of 0 to 1 ends the line with "0 1".
    Use(Format("SetViewport %u %u %u %u %g %g", v.x, v.y, v.width, v.height,
               static_cast<double>(v.minZ), static_cast<double>(v.maxZ)));
    return platform::RESULT_OK;
  }
  Result SetLight(uint32_t index, const platform::Light& light) override {
    Use(Format("SetLight %u", index));
    // One field serves every index: a second SetLight overwrites the first, and only the log tells
    // which index was meant.
    owner_.light = light;
    return platform::RESULT_OK;
  }
  Result SetMaterial(const platform::Material& material) override {
    Use("SetMaterial");
    owner_.material = material;
    return platform::RESULT_OK;
  }
  Result LightEnable(uint32_t index, bool enable) override {
    Use(Format("LightEnable %u %d", index, enable ? 1 : 0));
    return platform::RESULT_OK;
  }
  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    // The colour is not padded here, unlike in DrawText: zero is logged as 0x0.
    Use(Format("Clear 0x%x 0x%x %g %u", flags, colour, static_cast<double>(z), stencil));
    return platform::RESULT_OK;
  }
  Result BeginScene() override {
    Use("BeginScene");
    return owner_.beginSceneResult;
  }
  Result EndScene() override {
    Use("EndScene");
    return platform::RESULT_OK;
  }
  Result Present() override {
    Use("Present");
    return owner_.presentResult;
  }
  Result SetTexture(uint32_t stage, platform::Texture* texture) override {
    Use(Format("SetTexture %u %s", stage, RecordingGraphics::NameOf(texture).c_str()));
    // Casts sideways from the platform interface to the fakes' base class, giving null for a
    // texture these fakes did not make. A foreign or released texture counts as a misuse; a null
    // one is a valid argument. Asking released() relies on the object still being in memory after
    // its Release.
    const auto* ours = dynamic_cast<const Object*>(texture);
    if (texture != nullptr && (ours == nullptr || ours->released())) ++owner_.misuses;
    return platform::RESULT_OK;
  }
  Result SetVertexFormat(uint32_t fvf) override {
    Use(Format("SetVertexFormat 0x%x", fvf));
    return platform::RESULT_OK;
  }
  Result DrawTriangleList(uint32_t primitiveCount, const void* vertices, uint32_t stride) override {
    Use(Format("DrawTriangleList %u %u", primitiveCount, stride));
    // The bytes are copied as CapturedVertex, so another stride would scramble them. Such a call
    // is logged and counted as a misuse but adds nothing to draws.
    if (stride != sizeof(CapturedVertex)) {
      ++owner_.misuses;
      return platform::RESULT_INVALID_CALL;
    }
    // A triangle list shares no vertices, so 2 primitives copy 6. Copying lets the caller reuse
    // its buffer, and each accepted call stays a separate entry.
    std::vector<CapturedVertex>& draw = owner_.draws.emplace_back(primitiveCount * 3);
    std::memcpy(draw.data(), vertices, draw.size() * sizeof(CapturedVertex));
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }
};

class FakeSystem final : public platform::GraphicsSystem, public Owned {
 public:
  using Owned::Owned;
  Result GetAdapterDisplayMode(uint32_t adapter, platform::DisplayMode& out) override {
    Use(Format("GetAdapterDisplayMode %u", adapter));
    // On failure the caller's mode is left as it was.
    if (platform::Succeeded(owner_.displayModeResult)) out = owner_.displayMode;
    return owner_.displayModeResult;
  }
  Result CreateDevice(uint32_t adapter, platform::DeviceKind kind,
                      platform::WindowHandle focusWindow, uint32_t behaviourFlags,
                      platform::PresentParameters& parameters,
                      platform::GraphicsDevice** out) override;
  void Release() override { ReleaseObject(); }

  // Must be set before CreateDevice runs, since calling an empty std::function throws.
  // CreateGraphicsSystem fills it in.
  std::function<platform::GraphicsDevice*()> makeDevice;
};

}  // namespace

platform::GraphicsSystem* RecordingGraphics::CreateGraphicsSystem(uint32_t sdkVersion) {
  log.push_back(Format("CreateGraphicsSystem %u", sdkVersion));
  if (noSystem) return nullptr;
  FakeSystem* system = Make<FakeSystem>(*this, "system");
  // The lambda holds the recorder's address, so the recorder must outlive the system. The device
  // gets the recorder as its owner, not the system.
  system->makeDevice = [this] { return Make<FakeDevice>(*this, "device"); };
  return system;
}

Result FakeSystem::CreateDevice(uint32_t adapter, platform::DeviceKind kind,
                                platform::WindowHandle focusWindow, uint32_t behaviourFlags,
                                platform::PresentParameters& parameters,
                                platform::GraphicsDevice** out) {
  Use(Format("CreateDevice %s 0x%x", Name(kind), behaviourFlags));
  // Keeps what the log line omits: adapter, window and a copy of the presentation parameters.
  owner_.deviceRequests.push_back({adapter, kind, focusWindow, behaviourFlags, parameters});
  // Matches the exact pair of kind and flags. With {Hardware, 0x40} listed, Hardware with 0x20
  // still succeeds, so a caller's fallbacks can be tested one by one. A refusal leaves *out
  // unwritten.
  if (owner_.failingDevices.count({kind, behaviourFlags}) != 0)
    return platform::RESULT_NOT_AVAILABLE;
  *out = makeDevice();
  return platform::RESULT_OK;
}

Result RecordingGraphics::CreateFrameBracket(platform::GraphicsDevice* device,
                                             platform::FrameBracket** out) {
  log.push_back("CreateFrameBracket " + NameOf(device));
  if (failBracket) return platform::RESULT_OUT_OF_MEMORY;
  *out = Make<FakeBracket>(*this, "bracket");
  return platform::RESULT_OK;
}

// Paths are compared as plain strings, so "a.dds" and "./a.dds" are different entries in
// missingFiles. No file is opened, and the path must not be null because it is copied into a
// std::string.
Result RecordingGraphics::CreateTextureFromFile(platform::GraphicsDevice* device, const char* path,
                                                const platform::TextureLoadParams& params,
                                                platform::Texture** out) {
  log.push_back(Format("CreateTextureFromFile %s %s", NameOf(device).c_str(), path));
  textureRequests.push_back({path, params});
  if (missingFiles.count(path) != 0) return platform::RESULT_INVALID_CALL;
  *out = Make<FakeTexture>(*this, std::string("texture ") + path);
  return platform::RESULT_OK;
}

Result RecordingGraphics::CreateFont(platform::GraphicsDevice* device,
                                     const platform::FontDesc& desc, platform::Font** out) {
  log.push_back(Format("CreateFont %s %d", NameOf(device).c_str(), desc.height));
  // The face name is copied into its own string here, before the next line clears the pointer in
  // the stored description; swapping the two would lose the name. The caller's description is
  // untouched.
  FontRequest& request = fontRequests.emplace_back(FontRequest{desc, desc.faceName});
  request.desc.faceName = nullptr;  // the caller's string is not ours to keep
  // Height alone decides: listing 24 refuses every face at that height, with the request already
  // stored.
  if (failingFontHeights.count(desc.height) != 0) return platform::RESULT_NOT_AVAILABLE;
  *out = Make<FakeFont>(*this, Format("font %d", desc.height));
  return platform::RESULT_OK;
}

}  // namespace fakes
