#pragma once
// The graphics platform: a rendering system, its device, textures and the frame bracket.
// The game's graphics code calls only these; the backend supplies the implementations.
#include <cstddef>
#include <cstdint>

#include "platform/result.h"
#include "platform/shell.h"

namespace platform {

enum class PixelFormat : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  D16 = 80,
};

// The only version of the rendering system the backends provide.
constexpr uint32_t SDK_VERSION = 220;

enum class DeviceKind : uint32_t { Hardware = 1, Reference = 2 };

// Behaviour flags of CreateDevice.
constexpr uint32_t CREATE_SOFTWARE_VERTEX_PROCESSING = 0x20;
constexpr uint32_t CREATE_HARDWARE_VERTEX_PROCESSING = 0x40;

enum class SwapEffect : uint32_t { None = 0, Discard = 1 };

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;
  PixelFormat format = PixelFormat::Unknown;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  PixelFormat backBufferFormat = PixelFormat::Unknown;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  SwapEffect swapEffect = SwapEffect::None;
  WindowHandle deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  PixelFormat autoDepthStencilFormat = PixelFormat::Unknown;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t presentationInterval = 0;

  bool operator==(const PresentParameters&) const = default;
};

enum class RenderState : uint32_t {
  ZEnable = 7,
  ShadeMode = 9,
  ZWriteEnable = 14,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  AlphaBlendEnable = 27,
  SpecularEnable = 29,
  Lighting = 137,
  NormalizeNormals = 143,
};

enum class TextureStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  AddressU = 13,
  AddressV = 14,
  MagFilter = 16,
  MinFilter = 17,
  MipFilter = 18,
};

// Values of the states above.
constexpr uint32_t TOP_DISABLE = 1;
constexpr uint32_t TOP_SELECT_ARG1 = 2;
constexpr uint32_t TOP_MODULATE = 4;
constexpr uint32_t TA_DIFFUSE = 0;
constexpr uint32_t TA_TEXTURE = 2;
constexpr uint32_t TEXF_NONE = 0;
constexpr uint32_t TEXF_POINT = 1;
constexpr uint32_t TEXF_LINEAR = 2;
constexpr uint32_t TADDRESS_WRAP = 1;
constexpr uint32_t TADDRESS_CLAMP = 3;
constexpr uint32_t BLEND_ZERO = 1;
constexpr uint32_t BLEND_ONE = 2;
constexpr uint32_t BLEND_SRC_ALPHA = 5;
constexpr uint32_t BLEND_INV_SRC_ALPHA = 6;
constexpr uint32_t CULL_NONE = 1;
constexpr uint32_t CULL_CW = 2;
constexpr uint32_t CULL_CCW = 3;
constexpr uint32_t SHADE_FLAT = 1;
constexpr uint32_t SHADE_GOURAUD = 2;

constexpr uint32_t CLEAR_TARGET = 1;
constexpr uint32_t CLEAR_ZBUFFER = 2;

// Pre-transformed position with reciprocal w, diffuse and specular colour, one uv set.
constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_SPECULAR = 0x080;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_SPRITE = FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX1;  // 0x1C4

// The vertex layout of FVF_SPRITE: back-buffer pixels, colours as ARGB, uv over the texture.
struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 32);
static_assert(offsetof(SpriteVertex, x) == 0 && offsetof(SpriteVertex, y) == 4 &&
              offsetof(SpriteVertex, z) == 8 && offsetof(SpriteVertex, rhw) == 12 &&
              offsetof(SpriteVertex, diffuse) == 16 && offsetof(SpriteVertex, specular) == 20 &&
              offsetof(SpriteVertex, u) == 24 && offsetof(SpriteVertex, v) == 28);

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 0.0f;
  bool operator==(const Viewport&) const = default;
};

struct ColourValue {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const ColourValue&) const = default;
};

struct Vector3f {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vector3f&) const = default;
};

struct Material {
  ColourValue diffuse, ambient, specular, emissive;
  float power = 0;
  bool operator==(const Material&) const = default;
};

constexpr uint32_t LIGHT_POINT = 1;
constexpr uint32_t LIGHT_SPOT = 2;
constexpr uint32_t LIGHT_DIRECTIONAL = 3;

struct Light {
  uint32_t type = 0;
  ColourValue diffuse, specular, ambient;
  Vector3f position, direction;
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;
  bool operator==(const Light&) const = default;
};

enum class MemoryPool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

constexpr uint32_t SIZE_FROM_FILE = 0xFFFFFFFFu;  // width/height/mip filter: the default
constexpr uint32_t FILTER_NONE = 1;

struct TextureLoadParams {
  uint32_t width = SIZE_FROM_FILE;
  uint32_t height = SIZE_FROM_FILE;
  uint32_t mipLevels = 0;  // 0: a full chain
  uint32_t usage = 0;
  PixelFormat format = PixelFormat::Unknown;  // Unknown: the file's own
  MemoryPool pool = MemoryPool::Managed;
  uint32_t filter = FILTER_NONE;
  uint32_t mipFilter = SIZE_FROM_FILE;
  uint32_t colourKey = 0;  // ARGB; texels exactly equal become transparent black; 0: none
};

class Texture {
 public:
  virtual void Release() = 0;

 protected:
  ~Texture() = default;
};

class GraphicsDevice {
 public:
  virtual Result TestCooperativeLevel() = 0;
  virtual Result Reset(const PresentParameters& parameters) = 0;
  virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
  virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
  virtual Result SetViewport(const Viewport& viewport) = 0;
  virtual Result SetLight(uint32_t index, const Light& light) = 0;
  virtual Result SetMaterial(const Material& material) = 0;
  virtual Result LightEnable(uint32_t index, bool enable) = 0;
  // No rectangles: the whole target. Flags from CLEAR_*; colour is ARGB.
  virtual Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  // The whole back buffer to the device window.
  virtual Result Present() = 0;
  virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual Result SetVertexFormat(uint32_t fvf) = 0;
  // A triangle list read from memory: primitiveCount * 3 vertices of the current format.
  virtual Result DrawTriangleList(uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) = 0;
  virtual void Release() = 0;

 protected:
  ~GraphicsDevice() = default;
};

class GraphicsSystem {
 public:
  virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) = 0;
  // On success *out holds the new device. The parameters may be adjusted by the backend.
  virtual Result CreateDevice(uint32_t adapter, DeviceKind kind, WindowHandle focusWindow,
                              uint32_t behaviourFlags, PresentParameters& parameters,
                              GraphicsDevice** out) = 0;
  virtual void Release() = 0;

 protected:
  ~GraphicsSystem() = default;
};

// Saves the device state at Begin and puts the device into the state every draw of a
// frame relies on (no depth test, no culling, clamped addressing, stage 0 modulating
// texture by diffuse, stage 1 off); End restores what Begin saved.
class FrameBracket {
 public:
  virtual Result Begin() = 0;
  virtual Result End() = 0;
  virtual void Release() = 0;

 protected:
  ~FrameBracket() = default;
};

struct FontDesc {
  int32_t height = 0;  // positive: a cell height in pixels
  int32_t width = 0;   // 0: chosen by the font mapper
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;  // 0: don't care
  bool italic = false, underline = false, strikeOut = false;
  uint32_t charSet = 0, outputPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  const char* faceName = "";  // system code page (Shift-JIS)
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

constexpr uint32_t TEXT_NOCLIP = 0x100;

class Font {
 public:
  // count -1: the text is NUL-terminated. Returns the height drawn.
  virtual int32_t DrawText(const char* text, int32_t count, Rect& rect, uint32_t format,
                           uint32_t colour) = 0;
  virtual void Release() = 0;

 protected:
  ~Font() = default;
};

class GraphicsApi {
 public:
  virtual ~GraphicsApi() = default;
  // Null when no rendering system is available.
  virtual GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) = 0;
  virtual Result CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) = 0;
  virtual Result CreateTextureFromFile(GraphicsDevice* device, const char* path,
                                       const TextureLoadParams& params, Texture** out) = 0;
  virtual Result CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) = 0;
};

GraphicsApi& GetGraphicsApi();
void SetGraphicsApi(GraphicsApi* api);

}  // namespace platform
