#pragma once
// What the parts of the raster device share: the fixed-point vertex, the states a draw
// gathers, exact integer helpers and the device object itself. Private to platform/raster.
//
// Conventions: pixel (i, j) is the point (i, j); a triangle owns the pixel centres strictly
// inside it plus those on its top and left edges, so shapes sharing an edge share no pixel.
// Positions are fixed point (1/256 pixel) within the guard band (raster_clip.cpp), texture
// coordinates fixed point in texels of the bound texture's level 0 (1/65536 texel). Attributes are
// evaluated with exact integer arithmetic, so any two ways of covering the same pixels (the
// rectangle fast path, the triangle path, either split of a quad) pick the same texels and colours.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/raster/raster_device.h"
#include "platform/raster/raster_shade.h"
#include "platform/raster/raster_span.h"

namespace platform::raster {

using int128 = __int128;

constexpr uint32_t RENDER_STATE_COUNT = 256;
constexpr uint32_t STAGE_COUNT = 8;
constexpr uint32_t STAGE_STATE_COUNT = 32;
constexpr uint32_t MAX_BUFFER_SIDE = 8192;
constexpr uint32_t MAX_TEXTURE_SIDE = 16384;

constexpr int64_t SUBPIXEL = 256;

struct MipLevel {
  uint32_t width, height;
  std::vector<uint32_t> texels;
};

// The texels as loaded (level 0) and the smaller levels made from them (raster_texture.cpp).
class RasterTexture final : public Texture {
 public:
  RasterTexture(uint32_t w, uint32_t h, const uint32_t* argb, uint32_t mipLevels);
  void Release() override { delete this; }

  uint32_t width, height;  // of level 0, which texture coordinates are measured in
  std::vector<MipLevel> levels;
  std::vector<TextureView> views;     // of each level
  std::vector<uint16_t> translucent;  // level 0's counts, as TextureView::translucent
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

// The pixel a position lies in, and the first pixel at or after it: as FloorDiv and CeilDiv
// by SUBPIXEL, by shifts (a signed shift rounds down).
inline int64_t FloorPixel(int64_t n) { return n >> 8; }
inline int64_t CeilPixel(int64_t n) { return -(-n >> 8); }
static_assert(SUBPIXEL == 256);

// Twice the signed area; positive for triangles clockwise on screen (y grows downwards).
inline int64_t Cross(const Vertex& a, const Vertex& b, const Vertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline bool FitsIn64(int128 n) { return n == static_cast<int64_t>(n); }

inline int128 FloorDiv(int128 n, int128 d) {  // d > 0
  // The wide division is a library call: most operands fit the machine's own.
  if (FitsIn64(n) && FitsIn64(d)) return FloorDiv(static_cast<int64_t>(n), static_cast<int64_t>(d));
  int128 q = n / d;
  return q - ((n % d != 0) & (n < 0));
}

// Exact floor(num / den) stepped by a constant numerator increment. Texture coordinates far
// beyond the texture times positions across the guard band pass 64 bits, so the start and
// the step are worked out wide. The value is then stepped modulo 2^64: every value read lies
// inside the rectangle, between the coordinates at its edges, and those fit, so reading it
// back as signed gives it exactly, however large the step.
struct Stepper {
  uint64_t q, dq;
  int64_t r, dr, den;
  int128 quotientStep;  // dq, unwrapped
  Stepper(int128 num, int128 step, int64_t d) {
    if (d < 0) num = -num, step = -step, d = -d;
    den = d;
    int128 q0;
    if (d != 0 && (d & (d - 1)) == 0) {
      // Sprites a power of two of pixels across, most of them: shifts round down as well, and
      // the remainders are the bits shifted out.
      const int k = __builtin_ctzll(static_cast<uint64_t>(d));
      const uint64_t low = static_cast<uint64_t>(d) - 1;
      q0 = num >> k;
      quotientStep = step >> k;
      r = static_cast<int64_t>(static_cast<uint64_t>(num) & low);
      dr = static_cast<int64_t>(static_cast<uint64_t>(step) & low);
    } else {
      q0 = FloorDiv(num, int128{d});
      quotientStep = FloorDiv(step, int128{d});
      r = static_cast<int64_t>(num - q0 * d);
      dr = static_cast<int64_t>(step - quotientStep * d);
    }
    q = static_cast<uint64_t>(q0);
    dq = static_cast<uint64_t>(quotientStep);
  }
  // Without a branch: along a turned triangle's row the carry follows no pattern.
  void Step() {
    r += dr;
    const int64_t carry = r >= den;
    q += dq + static_cast<uint64_t>(carry);
    r -= den & -carry;
  }
  int64_t Value() const { return static_cast<int64_t>(q); }
};

// What a back buffer of the format keeps of a colour.
inline Depth DepthOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::R5G6B5: return Depth::Bits565;
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5: return Depth::Bits555;
    default: return Depth::Full;
  }
}

struct ClipRect {
  int64_t x0, y0, x1, y1;  // pixels, exclusive end
};

// A clear not drawn yet: each row's pixels from covered on still hold the clear colour, to
// be drawn when something reads them or draws over them other than opaquely. A frame's
// background usually covers the whole back buffer with opaque sprites straight after the
// clear, and then the clear is never drawn (raster_device.cpp).
class PendingClear {
 public:
  void Start(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t value);
  bool Pending() const { return rowsLeft_ != 0; }
  // Pixels [x0, x1) of rows [y0, y1) are about to be drawn opaque whatever was under them.
  void Cover(int64_t x0, int64_t x1, int64_t y0, int64_t y1);
  // Draws what is left of the clear.
  void Finish();
  void Forget() { rowsLeft_ = 0; }

 private:
  void Fill(int64_t y, int64_t x0, int64_t x1) const;
  // Writes the band's reach into covered_.
  void Settle();

  uint32_t* pixels_ = nullptr;
  uint32_t width_ = 0, value_ = 0;
  std::vector<uint32_t> covered_;  // per row
  uint32_t rowsLeft_ = 0;          // rows not covered to the end
  // The rows of the last cover, all covered up to bandEnd_, which covered_ may not say yet:
  // a row of tiles drawn left to right extends the band by one test a tile.
  int64_t bandTop_ = 0, bandBottom_ = 0;
  uint32_t bandEnd_ = 0;
};

// Everything a draw call's states decide, gathered once per call.
struct DrawSetup {
  TextureView tex;            // level 0
  const TextureView* levels;  // levels[0] is tex
  uint32_t levelCount;
  uint32_t addressU, addressV, magFilter, minFilter, mipFilter, cull;
  Stage0 stage;
  BlendMode mode;
  uint32_t srcBlend, dstBlend;
  Depth depth;
  ClipRect clip;
  PendingClear* clear;  // null when no clear is pending
};

// Draws the rest of a pending clear before a draw that may show it.
inline void FinishClear(const DrawSetup& ds) {
  if (ds.clear != nullptr) ds.clear->Finish();
}

inline uint32_t BlendPixel(const DrawSetup& ds, uint32_t src, uint32_t dst) {
  return Blend(ds.mode, ds.srcBlend, ds.dstBlend, src, dst);
}

// How one primitive samples its texture, chosen from its footprint: the texels a pixel
// step covers, the same for every pixel of a primitive with pre-transformed vertices.
struct Sampling {
  TextureView level;  // the level sampled
  uint32_t shift;     // its number: texture coordinates there are level-0 ones >> shift
  TextureView next;   // the next smaller level, blended in by blend / 256
  uint32_t blend;
  uint32_t filter;  // within a level: the magnification or the minification filter
};

// A texture coordinate's change for one pixel step, num / den in 1/65536 texel, truncated
// toward zero and limited far beyond the smallest level.
int128 TexelStep(int128 num, int128 den);

// The footprint, squared: the larger of the squared lengths of the texel steps for one pixel
// across (acrossS, acrossT) and one pixel down. For an axis-aligned rectangle, the larger
// of its two texel steps.
int128 Footprint(int128 acrossS, int128 acrossT, int128 downS, int128 downT);

// Level 0 with the magnification filter: up to one texel per pixel.
inline Sampling MagnifiedSampling(const DrawSetup& ds) {
  return {ds.levels[0], 0, ds.levels[0], 0, ds.magFilter};
}

// Whether a texel step of num / den (as TexelStep) is at most one texel: without dividing.
inline bool WithinOneTexel(int128 num, int128 den) {
  return (num < 0 ? -num : num) < (den < 0 ? -den : den) * (TEXEL_ONE + 1);
}

// MagnifiedSampling up to one texel per pixel; beyond, the minification
// filter in the level or levels the mip filter picks: none, the nearest, or the two nearest
// blended by the fraction of log2 of the footprint.
Sampling ChooseSampling(const DrawSetup& ds, int128 footprint);

inline uint32_t SampleAt(const DrawSetup& ds, const Sampling& sm, int64_t s, int64_t t) {
  uint32_t texel =
      SampleTexture(sm.level, ds.addressU, ds.addressV, sm.filter, s >> sm.shift, t >> sm.shift);
  if (sm.blend == 0) return texel;
  uint32_t smaller = SampleTexture(sm.next, ds.addressU, ds.addressV, sm.filter,
                                   s >> (sm.shift + 1), t >> (sm.shift + 1));
  return LerpTexel(texel, smaller, sm.blend);
}

// Stores a finished pixel as the back buffer keeps it.
inline uint32_t StorePixel(const DrawSetup& ds, uint32_t argb) {
  return ds.depth == Depth::Full ? argb : Quantise(ds.depth, argb);
}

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

// A vertex as submitted, in double precision: pixels, and texels of level 0.
struct FloatVertex {
  double x, y;
  double s, t;
  uint32_t colour;
};

// The vertex's texture coordinates in texels of tex: a single-precision coordinate times a
// texture side is exact in double precision.
inline FloatVertex LoadVertex(const SpriteVertex& raw, const TextureView& tex) {
  return {raw.x, raw.y, static_cast<double>(raw.u) * tex.width,
          static_cast<double>(raw.v) * tex.height, raw.diffuse};
}

// Vertex handling (raster_clip.cpp).

// Draws the quad of triangles corners[0..2] and corners 0, 2, 3 by the rectangle path when it
// is a rectangle the path can fill, moved into the guard band if need be; false when it is not.
bool DrawQuadAsRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                         const FloatVertex* corners);

// Draws a triangle by the triangle path, in pieces cut at the guard band if it reaches
// beyond; nothing for a vertex that is not finite.
void DrawClippedTriangle(const DrawSetup& ds, const Canvas& canvas, const FloatVertex& a,
                         const FloatVertex& b, const FloatVertex& c);

// The general path (raster_triangle.cpp): any triangle within the guard band.
void DrawTriangle(const DrawSetup& ds, const Canvas& canvas, Vertex a, Vertex b, Vertex c);

// The rectangle fast path (raster_rect.cpp): draws the two triangles a-b-c and a-c-d, within
// the guard band, when they make an axis-aligned rectangle it can fill by spans, and says
// whether it did.
bool DrawRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                   const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

class RasterDevice final : public GraphicsDevice {
 public:
  RasterDevice(const PresentParameters& p, PresentTarget* target) : target_(target) {
    Configure(p);
  }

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
  void Release() override {
    if (target_ != nullptr) target_->DeviceReleased();
    delete this;
  }

  PresentTarget* Target() const { return target_; }
  DeviceStates& States() { return states_; }
  Texture* BoundTexture(uint32_t stage) const {
    return stage < STAGE_COUNT ? textures_[stage] : nullptr;
  }
  uint32_t VertexFormat() const { return fvf_; }
  const Viewport& CurrentViewport() const { return viewport_; }
  void SetFastPath(bool enabled) { fastPath_ = enabled; }
  uint64_t RectangleCount() const { return rectangles_; }
  const uint32_t* Pixels(uint32_t* w, uint32_t* h) {
    clear_.Finish();
    if (w) *w = width_;
    if (h) *h = height_;
    return buffer_.data();
  }

  static bool Acceptable(const PresentParameters& p) {
    return p.backBufferWidth <= MAX_BUFFER_SIDE && p.backBufferHeight <= MAX_BUFFER_SIDE;
  }

 private:
  void Configure(const PresentParameters& p);
  uint32_t Store(uint32_t colour) const { return Quantise(depth_, colour); }
  DrawSetup Setup();

  PresentTarget* target_;
  uint32_t width_ = 0, height_ = 0;
  Depth depth_ = Depth::Full;
  std::vector<uint32_t> buffer_;
  DeviceStates states_;
  Viewport viewport_;
  std::array<RasterTexture*, STAGE_COUNT> textures_{};
  uint32_t fvf_ = 0;
  bool inScene_ = false;
  bool fastPath_ = true;
  uint64_t rectangles_ = 0;
  RectangleScratch scratch_;
  PendingClear clear_;
};

}  // namespace platform::raster
