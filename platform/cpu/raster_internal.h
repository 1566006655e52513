#pragma once
// What the parts of the raster device share: the fixed-point vertex, the states a draw
// gathers, exact integer helpers and the device object itself. Private to platform/cpu.
//
// Conventions: pixel (i, j) is the point (i, j); a triangle owns the pixel centres strictly
// inside it plus those on its top and left edges, so shapes sharing an edge share no pixel.
// Positions are fixed point (1/256 pixel), texture coordinates fixed point in texels of the
// bound texture (1/65536 texel). Attributes are evaluated with exact integer arithmetic,
// so any two ways of covering the same pixels (the rectangle fast path, the triangle path,
// either split of a quad) pick the same texels and colours.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/cpu/raster_device.h"
#include "platform/cpu/raster_shade.h"

namespace platform::cpu {

using int128 = __int128;

constexpr uint32_t RENDER_STATE_COUNT = 256;
constexpr uint32_t STAGE_COUNT = 8;
constexpr uint32_t STAGE_STATE_COUNT = 32;
constexpr uint32_t MAX_BUFFER_SIDE = 8192;
constexpr uint32_t MAX_TEXTURE_SIDE = 16384;

constexpr int64_t SUBPIXEL = 256;

class RasterTexture final : public Texture {
 public:
  RasterTexture(uint32_t w, uint32_t h, const uint32_t* argb) : width(w), height(h), texels(argb, argb + size_t{w} * h) {}
  void Release() override { delete this; }

  uint32_t width, height;
  std::vector<uint32_t> texels;
};

struct DeviceStates {
  std::array<uint32_t, RENDER_STATE_COUNT> render{};
  std::array<std::array<uint32_t, STAGE_STATE_COUNT>, STAGE_COUNT> stage{};

  uint32_t& Render(RenderState s) { return render[static_cast<uint32_t>(s)]; }
  uint32_t& Stage(uint32_t i, TextureStageState s) { return stage[i][static_cast<uint32_t>(s)]; }
};

struct Vertex {
  int64_t x, y;  // 1/256 pixel
  int64_t s, t;  // 1/65536 texel
  uint32_t colour;
  bool operator==(const Vertex&) const = default;
};

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  return q - ((n % d != 0) & (n < 0));
}

inline int64_t FloorDiv128(int128 n, int128 d) {  // d > 0
  int128 q = n / d;
  return static_cast<int64_t>(q - ((n % d != 0) & (n < 0)));
}

inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Twice the signed area; positive for triangles clockwise on screen (y grows downwards).
inline int64_t Cross(const Vertex& a, const Vertex& b, const Vertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether a texture coordinate changing by num / den (1/65536 texel per pixel) moves more
// than one texel per pixel: the minification filter applies then.
inline bool Minifies(int128 num, int128 den) {
  return (num < 0 ? -num : num) > (den < 0 ? -den : den) * TEXEL_ONE;
}

// Exact floor(num / den) stepped by a constant numerator increment.
struct Stepper {
  int64_t q, r, dq, dr, den;
  Stepper(int64_t num, int64_t step, int64_t d) {
    if (d < 0) num = -num, step = -step, d = -d;
    den = d;
    q = FloorDiv(num, d);
    r = num - q * d;
    dq = FloorDiv(step, d);
    dr = step - dq * d;
  }
  void Step() {
    q += dq;
    r += dr;
    if (r >= den) r -= den, ++q;
  }
};

struct ClipRect {
  int64_t x0, y0, x1, y1;  // pixels, exclusive end
};

// Everything a draw call's states decide, gathered once per call.
struct DrawSetup {
  TextureView tex;
  uint32_t addressU, addressV, magFilter, minFilter, cull;
  Stage0 stage;
  BlendMode mode;
  uint32_t srcBlend, dstBlend;
  bool quantise;
  ClipRect clip;
};

inline uint32_t BlendPixel(const DrawSetup& ds, uint32_t src, uint32_t dst) { return Blend(ds.mode, ds.srcBlend, ds.dstBlend, src, dst); }

inline uint32_t Sample(const DrawSetup& ds, uint32_t filter, int64_t s, int64_t t) {
  return SampleTexture(ds.tex, ds.addressU, ds.addressV, filter, s, t);
}

// Stores a finished pixel as the back buffer keeps it.
inline uint32_t StorePixel(const DrawSetup& ds, uint32_t argb) { return ds.quantise ? Quantise565(argb) : argb; }

inline bool Culled(const DrawSetup& ds, int64_t area) {
  return area == 0 || (ds.cull == CULL_CW && area > 0) || (ds.cull == CULL_CCW && area < 0);
}

// The back buffer as the drawing paths see it.
struct Canvas {
  uint32_t* pixels;
  uint32_t width;
  uint32_t* Row(int64_t y) const { return pixels + size_t(y) * width; }
};

// Scratch of the rectangle path, kept by the device to avoid allocating per draw.
struct RectangleScratch {
  std::vector<uint32_t> columns, row, values;
  std::vector<int64_t> coordinates;
};

// The general path (raster_triangle.cpp): any triangle.
void DrawTriangle(const DrawSetup& ds, const Canvas& canvas, Vertex a, Vertex b, Vertex c);

// The rectangle fast path (raster_rect.cpp): draws the two triangles first[0..2] and
// second[0..2] when they make an axis-aligned rectangle it can fill by spans, and says
// whether it did.
bool DrawRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch, const Vertex* first,
                   const Vertex* second);

class RasterDevice final : public GraphicsDevice {
 public:
  RasterDevice(const PresentParameters& p, PresentTarget* target) : target_(target) { Configure(p); }

  Result TestCooperativeLevel() override;
  Result Reset(const PresentParameters& p) override;
  Result SetRenderState(RenderState state, uint32_t value) override;
  Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
  Result SetViewport(const Viewport& v) override;
  // Lighting never reaches a pre-transformed vertex; accepted and forgotten.
  Result SetLight(uint32_t, const Light&) override { return RESULT_OK; }
  Result SetMaterial(const Material&) override { return RESULT_OK; }
  Result LightEnable(uint32_t, bool) override { return RESULT_OK; }
  Result Clear(uint32_t flags, uint32_t colour, float, uint32_t) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result Present() override;
  Result SetTexture(uint32_t stage, Texture* texture) override;
  Result SetVertexFormat(uint32_t fvf) override;
  Result DrawTriangleList(uint32_t count, const void* data, uint32_t stride) override;
  void Release() override { delete this; }

  DeviceStates& States() { return states_; }
  Texture* BoundTexture(uint32_t stage) const { return stage < STAGE_COUNT ? textures_[stage] : nullptr; }
  uint32_t VertexFormat() const { return fvf_; }
  const Viewport& CurrentViewport() const { return viewport_; }
  void SetFastPath(bool enabled) { fastPath_ = enabled; }
  const uint32_t* Pixels(uint32_t* w, uint32_t* h) const {
    if (w) *w = width_;
    if (h) *h = height_;
    return buffer_.data();
  }

  static bool Acceptable(const PresentParameters& p) {
    return p.backBufferWidth <= MAX_BUFFER_SIDE && p.backBufferHeight <= MAX_BUFFER_SIDE;
  }

 private:
  void Configure(const PresentParameters& p);
  uint32_t Store(uint32_t colour) const { return quantise_ ? Quantise565(colour) : colour | OPAQUE; }
  DrawSetup Setup();

  PresentTarget* target_;
  uint32_t width_ = 0, height_ = 0;
  bool quantise_ = false;
  std::vector<uint32_t> buffer_;
  DeviceStates states_;
  Viewport viewport_;
  std::array<RasterTexture*, STAGE_COUNT> textures_{};
  uint32_t fvf_ = 0;
  bool inScene_ = false;
  bool fastPath_ = true;
  RectangleScratch scratch_;
};

}  // namespace platform::cpu
