/*
 * Draws textured, coloured triangles into a 32-bit memory buffer, standing in for a fixed-function
 * graphics device. State setters only store values; each draw call gathers them into one
 * DrawSetup, converts the vertices to fixed point and walks the triangles in pairs. A pair forming
 * an axis-aligned rectangle is filled by rows, with prepared texels reused between rows, and
 * anything else goes pixel by pixel through edge functions. Both routes must give identical
 * pixels, so a change to sampling, shading or blending in one has to be matched in the other.
 * Present hands the finished buffer to an optional target.
 */
#include "platform/cpu/raster_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/cpu/raster_pixel.h"
#include "platform/cpu/raster_span.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Conventions: pixel (i, j) is the point (i, j); a triangle owns the pixel centres strictly
// inside it plus those on its top and left edges, so shapes sharing an edge share no pixel.
// Positions are fixed point (1/256 pixel), texture coordinates fixed point in texels of the
// bound texture (1/65536 texel). Attributes are evaluated with exact integer arithmetic,
// so any two ways of covering the same pixels (the rectangle fast path, the triangle path,
// either split of a quad) pick the same texels and colours.

namespace platform::cpu {

using int128 = __int128;

// Owns a copy of its texels, so the caller's array may go once the constructor returns. Release
// deletes the object, so it has to be made with new.
class RasterTexture final : public Texture {
 public:
  RasterTexture(uint32_t w, uint32_t h, const uint32_t* argb) : width(w), height(h), texels(argb, argb + size_t{w} * h) {}
  void Release() override { delete this; }

  uint32_t width, height;
  std::vector<uint32_t> texels;
};

namespace {

constexpr uint32_t TA_SELECTMASK = 0x0F;
constexpr uint32_t TA_CURRENT = 1;
constexpr uint32_t TOP_SELECT_ARG2 = 3;
constexpr uint32_t TOP_MODULATE_2X = 5;
constexpr uint32_t TOP_MODULATE_4X = 6;
constexpr uint32_t TOP_ADD = 7;
constexpr uint32_t TADDRESS_MIRROR = 2;
constexpr uint32_t BLEND_SRC_COLOR = 3;
constexpr uint32_t BLEND_INV_SRC_COLOR = 4;
constexpr uint32_t BLEND_DEST_ALPHA = 7;
constexpr uint32_t BLEND_INV_DEST_ALPHA = 8;
constexpr uint32_t BLEND_DEST_COLOR = 9;
constexpr uint32_t BLEND_INV_DEST_COLOR = 10;

constexpr uint32_t RENDER_STATE_COUNT = 256;
constexpr uint32_t STAGE_COUNT = 8;
constexpr uint32_t STAGE_STATE_COUNT = 32;
constexpr uint32_t MAX_BUFFER_SIDE = 8192;
constexpr uint32_t MAX_TEXTURE_SIDE = 16384;

constexpr int64_t SUBPIXEL = 256;
constexpr int64_t TEXEL_ONE = 65536;
// Beyond these a triangle is not drawn: keeps every product of the exact arithmetic in range.
constexpr double POSITION_LIMIT = 16384.0;
// 65536 texels at 65536 units each is 2^32, and an edge weight can reach about 2^47. Their product
// of about 2^79 is why the triangle path sums texture coordinates in 128 bits. Raising either
// limit means checking the 64-bit products in the rectangle path again as well.
constexpr double TEXEL_LIMIT = 65536.0;

// Every state is kept as a raw number under its enum value, including those that drawing does not
// read, so that they can be read back and saved or restored by copying the whole struct.
struct DeviceStates {
  std::array<uint32_t, RENDER_STATE_COUNT> render{};
  std::array<std::array<uint32_t, STAGE_STATE_COUNT>, STAGE_COUNT> stage{};

  uint32_t& Render(RenderState s) { return render[static_cast<uint32_t>(s)]; }
  uint32_t& Stage(uint32_t i, TextureStageState s) { return stage[i][static_cast<uint32_t>(s)]; }
};

// The states of a freshly made (or reset) device of the old fixed-function kind.
DeviceStates DefaultStates(const PresentParameters& p) {
  // States not set below stay 0. That includes AlphaBlendEnable, so a fresh device overwrites
  // pixels until blending is switched on.
  DeviceStates s;
  s.Render(RenderState::ZEnable) = p.enableAutoDepthStencil ? 1 : 0;
  s.Render(RenderState::ZWriteEnable) = 1;
  s.Render(RenderState::ShadeMode) = SHADE_GOURAUD;
  s.Render(RenderState::SrcBlend) = BLEND_ONE;
  s.Render(RenderState::DestBlend) = BLEND_ZERO;
  s.Render(RenderState::CullMode) = CULL_CCW;
  s.Render(RenderState::Lighting) = 1;
  for (uint32_t i = 0; i < STAGE_COUNT; ++i) {
    s.Stage(i, TextureStageState::ColorOp) = i == 0 ? TOP_MODULATE : TOP_DISABLE;
    s.Stage(i, TextureStageState::ColorArg1) = TA_TEXTURE;
    s.Stage(i, TextureStageState::ColorArg2) = TA_CURRENT;
    s.Stage(i, TextureStageState::AlphaOp) = i == 0 ? TOP_SELECT_ARG1 : TOP_DISABLE;
    s.Stage(i, TextureStageState::AlphaArg1) = TA_TEXTURE;
    s.Stage(i, TextureStageState::AlphaArg2) = TA_CURRENT;
    s.Stage(i, TextureStageState::AddressU) = TADDRESS_WRAP;
    s.Stage(i, TextureStageState::AddressV) = TADDRESS_WRAP;
    s.Stage(i, TextureStageState::MagFilter) = TEXF_POINT;
    s.Stage(i, TextureStageState::MinFilter) = TEXF_POINT;
    s.Stage(i, TextureStageState::MipFilter) = TEXF_NONE;
  }
  return s;
}

// C++ division rounds towards zero, so a negative quotient with a remainder is lowered by one: -7
// / 2 gives -3, corrected to -4. Without this, coordinates left of or above zero would round the
// other way from the rest.
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  return q - ((n % d != 0) & (n < 0));
}

int64_t FloorDiv128(int128 n, int128 d) {  // d > 0
  int128 q = n / d;
  return static_cast<int64_t>(q - ((n % d != 0) & (n < 0)));
}

// Rounds up by negating a floor: 257 / 256 becomes -floor(-257 / 256) = 2. This finds the first
// pixel centre at or after an edge.
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Brings any texel index into 0..size-1, so Fetch can read without a further check. size must not
// be 0. Modes other than wrap and mirror clamp.
inline uint32_t Address(int64_t i, uint32_t size, uint32_t mode) {
  int64_t n = size;
  if (mode == TADDRESS_CLAMP) return static_cast<uint32_t>(std::clamp<int64_t>(i, 0, n - 1));
  // The remainder of a negative index is negative, hence the added n: with n = 8, index -1 gives
  // -1 + 8 = 7.
  if (mode == TADDRESS_WRAP) return static_cast<uint32_t>(((i % n) + n) % n);
  if (mode == TADDRESS_MIRROR) {
    // The pattern repeats every 2n texels and its second half runs backwards. With n = 4, index 4
    // gives 8 - 1 - 4 = 3, and index -1 gives m = 7 and so texel 0.
    int64_t m = ((i % (2 * n)) + 2 * n) % (2 * n);
    return static_cast<uint32_t>(m < n ? m : 2 * n - 1 - m);
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(i, 0, n - 1));
}

// Writes four pixels at a time with unaligned stores where SSE2 is there; the last loop does the
// remainder, or everything without SSE2.
void FillPixels(uint32_t* out, size_t count, uint32_t value) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
#endif
  for (; i < count; ++i) out[i] = value;
}

// Borrows the texels of the bound texture, or the single white texel, for the length of one draw
// call.
struct TextureView {
  const uint32_t* texels;
  uint32_t width, height;
};

const uint32_t WHITE_TEXEL = 0xFFFFFFFFu;

// All members take part in the comparison, so two vertices are equal only if position, texture
// coordinate and colour all agree. DrawRectangle relies on this to find the shared diagonal.
struct Vertex {
  int64_t x, y;  // 1/256 pixel
  int64_t s, t;  // 1/65536 texel
  uint32_t colour;
  bool operator==(const Vertex&) const = default;
};


bool Quantise(const SpriteVertex& r, const TextureView& tex, Vertex& out) {
  double x = r.x, y = r.y;
  double s = static_cast<double>(r.u) * tex.width, t = static_cast<double>(r.v) * tex.height;
  // The test is written as a negated "within limits" because comparisons with NaN are false, and
  // it must come before llrint, whose result is unspecified for values out of range.
  if (!(std::fabs(x) <= POSITION_LIMIT && std::fabs(y) <= POSITION_LIMIT && std::fabs(s) <= TEXEL_LIMIT &&
        std::fabs(t) <= TEXEL_LIMIT))
    return false;  // also every NaN
  out = {std::llrint(x * SUBPIXEL), std::llrint(y * SUBPIXEL), std::llrint(s * TEXEL_ONE),
         std::llrint(t * TEXEL_ONE), r.diffuse};
  return true;
}

// Twice the signed area; positive for triangles clockwise on screen (y grows downwards).
int64_t Cross(const Vertex& a, const Vertex& b, const Vertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Copy, Over and Add have their own row loops in FillRectangle. Generic covers every other pair of
// factors and is blended pixel by pixel.
enum class BlendMode { Copy, Over, Add, Generic };

struct Stage0 {
  uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// Anything but the texture reads as the diffuse colour, which is also what "current" means at
// stage 0. The mask drops modifier bits, so they have no effect.
uint32_t Argument(uint32_t arg, uint32_t texel, uint32_t diffuse) {
  return (arg & TA_SELECTMASK) == TA_TEXTURE ? texel : diffuse;
}

// The clamps keep a result inside its own channel: adding 200 and 100 gives 255, not 300, which
// would spill into the next channel once packed. Operations not listed act as a plain modulate.
uint32_t Combine(uint32_t op, uint32_t a, uint32_t b) {  // one 8-bit channel
  switch (op) {
    case TOP_SELECT_ARG1: return a;
    case TOP_SELECT_ARG2: return b;
    case TOP_MODULATE_2X: return std::min<uint32_t>(255, 2 * Mul8(a, b));
    case TOP_MODULATE_4X: return std::min<uint32_t>(255, 4 * Mul8(a, b));
    case TOP_ADD: return std::min<uint32_t>(255, a + b);
    default: return Mul8(a, b);
  }
}

// Stage 0's colour and alpha operations on one texel and the diffuse colour.
uint32_t Shade(const Stage0& st, uint32_t texel, uint32_t diffuse) {
  // A disabled colour operation switches off the whole stage, alpha included, and the diffuse
  // colour passes through. Disabling only the alpha operation keeps the combined colour with the
  // diffuse alpha.
  uint32_t rgb, alpha;
  if (st.colorOp == TOP_DISABLE) {
    rgb = diffuse & 0x00FFFFFF;
  } else {
    uint32_t a = Argument(st.colorArg1, texel, diffuse), b = Argument(st.colorArg2, texel, diffuse);
    rgb = PackArgb(0, Combine(st.colorOp, Channel(a, 16), Channel(b, 16)),
                   Combine(st.colorOp, Channel(a, 8), Channel(b, 8)), Combine(st.colorOp, Channel(a, 0), Channel(b, 0)));
  }
  if (st.alphaOp == TOP_DISABLE || st.colorOp == TOP_DISABLE) {
    alpha = diffuse >> 24;
  } else {
    alpha = Combine(st.alphaOp, Argument(st.alphaArg1, texel, diffuse) >> 24, Argument(st.alphaArg2, texel, diffuse) >> 24);
  }
  return alpha << 24 | rgb;
}

// The back buffer keeps no alpha: destination alpha reads as opaque.
uint32_t Factor(uint32_t factor, uint32_t s, uint32_t d, int shift) {
  // Colour factors differ per channel and so need shift; alpha factors are the same for all three.
  // A factor not listed counts as one.
  switch (factor) {
    case BLEND_ZERO: return 0;
    case BLEND_SRC_COLOR: return Channel(s, shift);
    case BLEND_INV_SRC_COLOR: return 255 - Channel(s, shift);
    case BLEND_SRC_ALPHA: return s >> 24;
    case BLEND_INV_SRC_ALPHA: return 255 - (s >> 24);
    case BLEND_INV_DEST_ALPHA: return 0;
    case BLEND_DEST_COLOR: return Channel(d, shift);
    case BLEND_INV_DEST_COLOR: return 255 - Channel(d, shift);
    case BLEND_DEST_ALPHA:
    default: return 255;
  }
}

// Blends blue, green and red, and leaves the top byte to OPAQUE. The two products may add up to
// more than 255, so each sum is clamped before it is shifted into place.
uint32_t BlendGeneric(uint32_t src, uint32_t dst, uint32_t srcFactor, uint32_t dstFactor) {
  uint32_t out = OPAQUE;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t c = Mul8(Channel(src, shift), Factor(srcFactor, src, dst, shift)) +
                 Mul8(Channel(dst, shift), Factor(dstFactor, src, dst, shift));
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

struct ClipRect {
  int64_t x0, y0, x1, y1;  // pixels, exclusive end
};

// The pixels of the rectangle with corners a (top-left), b (across) and d (down), clipped. Left
// and top edges are inside, right and bottom ones outside: pixels [ceil(l), ceil(r)).
ClipRect RectanglePixels(const ClipRect& clip, const Vertex& a, const Vertex& b, const Vertex& d) {
  return {std::max(clip.x0, CeilDiv(std::min(a.x, b.x), SUBPIXEL)),
          std::max(clip.y0, CeilDiv(std::min(a.y, d.y), SUBPIXEL)),
          std::min(clip.x1, CeilDiv(std::max(a.x, b.x), SUBPIXEL)),
          std::min(clip.y1, CeilDiv(std::max(a.y, d.y), SUBPIXEL))};
}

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

// The reference blending for all modes. FillRectangle's span calls for Over and Add must give the
// same pixels as the factor pairs here, or a sprite would change when it leaves the fast path.
uint32_t BlendPixel(const DrawSetup& ds, uint32_t src, uint32_t dst) {
  switch (ds.mode) {
    case BlendMode::Copy: return src | OPAQUE;
    case BlendMode::Generic: return BlendGeneric(src, dst, ds.srcBlend, ds.dstBlend);
    default: return BlendGeneric(src, dst, ds.mode == BlendMode::Add ? BLEND_ONE : BLEND_SRC_ALPHA,
                                 ds.mode == BlendMode::Add ? BLEND_ONE : BLEND_INV_SRC_ALPHA);
  }
}

// The two coordinates are whole texel indices and may lie outside the texture; Address settles
// each by its own axis's mode.
uint32_t Fetch(const DrawSetup& ds, int64_t ts, int64_t tt) {
  const TextureView& t = ds.tex;
  return t.texels[size_t{Address(tt, t.height, ds.addressV)} * t.width + Address(ts, t.width, ds.addressU)];
}

// Takes coordinates in 1/65536 texel. The right shift rounds down for negative values too, so -1
// falls in texel -1 and not in texel 0.
uint32_t Sample(const DrawSetup& ds, uint32_t filter, int64_t s, int64_t t) {
  if (filter != TEXF_LINEAR) return Fetch(ds, s >> 16, t >> 16);
  // Texel centres sit at half-texel positions.
  s -= TEXEL_ONE / 2;
  // After the shift, s = 0 becomes -32768: texel -1 with fraction 128, an even mix of texels -1
  // and 0. The address mode then decides what texel -1 shows.
  t -= TEXEL_ONE / 2;
  int64_t s0 = s >> 16, t0 = t >> 16;
  uint32_t fx = static_cast<uint32_t>((s >> 8) & 0xFF), fy = static_cast<uint32_t>((t >> 8) & 0xFF);
  uint32_t c00 = Fetch(ds, s0, t0), c10 = Fetch(ds, s0 + 1, t0), c01 = Fetch(ds, s0, t0 + 1), c11 = Fetch(ds, s0 + 1, t0 + 1);
  // The four weights always add up to 256 * 256 = 65536. A channel's sum is at most 255 * 65536,
  // which fits 32 bits with the rounding half added, and the result cannot exceed 255.
  uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    uint32_t c = Channel(c00, shift) * w00 + Channel(c10, shift) * w10 + Channel(c01, shift) * w01 +
                 Channel(c11, shift) * w11;
    out |= ((c + 32768) >> 16) << shift;
  }
  return out;
}

// Whether a texture coordinate changing by num / den (1/65536 texel per pixel) moves more
// than one texel per pixel: the minification filter applies then.
bool Minifies(int128 num, int128 den) {
  // Cross-multiplied to stay exact, and free to take either sign. 64 texels over 32 pixels is two
  // texels a pixel and minifies; exactly one texel a pixel does not.
  return (num < 0 ? -num : num) > (den < 0 ? -den : den) * TEXEL_ONE;
}

// Exact floor(num / den) stepped by a constant numerator increment.
struct Stepper {
  // Holds the value as q + r / den with 0 <= r < den, so a step needs no division and gathers no
  // rounding error. From 7 / 3 in steps of 5 / 3: q = 2, r = 1, dq = 1, dr = 2; one step makes r =
  // 3, which carries, giving q = 4, r = 0, exactly 12 / 3.
  int64_t q, r, dq, dr, den;
  Stepper(int64_t num, int64_t step, int64_t d) {
    // A mirrored rectangle has a negative extent. Flipping all three signs keeps the quotient and
    // gives FloorDiv the positive divisor it requires. d must not be 0.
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
    // One carry is enough, because r and dr are both below den.
    if (r >= den) r -= den, ++q;
  }
};

// The target and the bound textures are borrowed: the device deletes neither, so both have to stay
// alive while it uses them. The pixel buffer is its own.
class RasterDevice final : public GraphicsDevice {
 public:
  RasterDevice(const PresentParameters& p, PresentTarget* target) : target_(target) { Configure(p); }

  Result TestCooperativeLevel() override { return target_ ? target_->CooperativeLevel() : RESULT_OK; }

  Result Reset(const PresentParameters& p) override {
    // Checked before anything changes, so a refused size leaves the picture, states and bindings
    // as they were.
    if (!Acceptable(p)) return RESULT_INVALID_CALL;
    Configure(p);
    return target_ ? target_->Reconfigure(p) : RESULT_OK;
  }

  Result SetRenderState(RenderState state, uint32_t value) override {
    uint32_t i = static_cast<uint32_t>(state);
    if (i >= RENDER_STATE_COUNT) return RESULT_INVALID_CALL;
    states_.render[i] = value;
    return RESULT_OK;
  }

  Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override {
    uint32_t i = static_cast<uint32_t>(state);
    if (stage >= STAGE_COUNT || i >= STAGE_STATE_COUNT) return RESULT_INVALID_CALL;
    states_.stage[stage][i] = value;
    return RESULT_OK;
  }

  Result SetViewport(const Viewport& v) override {
    // Added in 64 bits, since a 32-bit sum could wrap round and pass. The viewport becomes the
    // clip rectangle of every draw, and this check is what keeps the fill loops inside the buffer.
    if (uint64_t{v.x} + v.width > width_ || uint64_t{v.y} + v.height > height_) return RESULT_INVALID_CALL;
    viewport_ = v;
    return RESULT_OK;
  }

  // Lighting never reaches a pre-transformed vertex; accepted and forgotten.
  Result SetLight(uint32_t, const Light&) override { return RESULT_OK; }
  Result SetMaterial(const Material&) override { return RESULT_OK; }
  Result LightEnable(uint32_t, bool) override { return RESULT_OK; }

  // Fills the whole buffer, whatever the viewport. Depth and stencil requests succeed without
  // effect, as there is no such buffer here. The colour goes through Store to get the same form as
  // drawn pixels.
  Result Clear(uint32_t flags, uint32_t colour, float, uint32_t) override {
    if (flags & CLEAR_TARGET) FillPixels(buffer_.data(), buffer_.size(), Store(colour));
    return RESULT_OK;
  }

  Result BeginScene() override {
    if (inScene_) return RESULT_INVALID_CALL;
    inScene_ = true;
    return RESULT_OK;
  }

  Result EndScene() override {
    if (!inScene_) return RESULT_INVALID_CALL;
    inScene_ = false;
    return RESULT_OK;
  }

  Result Present() override { return target_ ? target_->PresentFrame(buffer_.data(), width_, height_) : RESULT_OK; }

  // Any of the eight stages can be bound and read back, but drawing samples stage 0 only. A null
  // texture unbinds the stage.
  Result SetTexture(uint32_t stage, Texture* texture) override {
    if (stage >= STAGE_COUNT) return RESULT_INVALID_CALL;
    textures_[stage] = static_cast<RasterTexture*>(texture);
    return RESULT_OK;
  }

  Result SetVertexFormat(uint32_t fvf) override {
    fvf_ = fvf;
    return RESULT_OK;
  }

  Result DrawTriangleList(uint32_t count, const void* data, uint32_t stride) override;

  void Release() override { delete this; }

  // A live reference, through which RasterFrameBracket changes the states and puts them back.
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
  // Shared by the constructor and Reset: resizes and refills the buffer and drops every state,
  // binding and open scene. fastPath_ is not touched, so that choice lasts through a Reset.
  void Configure(const PresentParameters& p) {
    width_ = p.backBufferWidth;
    height_ = p.backBufferHeight;
    quantise_ = p.backBufferFormat == PixelFormat::R5G6B5;
    buffer_.assign(size_t{width_} * height_, OPAQUE);
    states_ = DefaultStates(p);
    viewport_ = {0, 0, width_, height_, 0.0f, 1.0f};
    textures_.fill(nullptr);
    fvf_ = 0;
    inScene_ = false;
  }

  uint32_t Store(uint32_t colour) const { return quantise_ ? Quantise565(colour) : colour | OPAQUE; }

  DrawSetup Setup() {
    DrawSetup ds;
    const RasterTexture* t = textures_[0];
    // With no texture bound, a 1x1 white texel takes its place, so the drawing code needs no null
    // test. Texture coordinates are then scaled by a size of 1.
    ds.tex = t ? TextureView{t->texels.data(), t->width, t->height} : TextureView{&WHITE_TEXEL, 1, 1};
    auto stage = [&](TextureStageState s) { return states_.Stage(0, s); };
    ds.addressU = stage(TextureStageState::AddressU);
    ds.addressV = stage(TextureStageState::AddressV);
    ds.magFilter = stage(TextureStageState::MagFilter);
    ds.minFilter = stage(TextureStageState::MinFilter);
    ds.stage = {stage(TextureStageState::ColorOp),  stage(TextureStageState::ColorArg1),
                stage(TextureStageState::ColorArg2), stage(TextureStageState::AlphaOp),
                stage(TextureStageState::AlphaArg1), stage(TextureStageState::AlphaArg2)};
    ds.cull = states_.Render(RenderState::CullMode);
    ds.srcBlend = states_.Render(RenderState::SrcBlend);
    ds.dstBlend = states_.Render(RenderState::DestBlend);
    // Blending with factors one and zero replaces the pixel just as disabled blending does, so
    // both take the cheaper Copy route.
    if (!states_.Render(RenderState::AlphaBlendEnable) || (ds.srcBlend == BLEND_ONE && ds.dstBlend == BLEND_ZERO))
      ds.mode = BlendMode::Copy;
    else if (ds.srcBlend == BLEND_SRC_ALPHA && ds.dstBlend == BLEND_INV_SRC_ALPHA)
      ds.mode = BlendMode::Over;
    else if (ds.srcBlend == BLEND_ONE && ds.dstBlend == BLEND_ONE)
      ds.mode = BlendMode::Add;
    else
      ds.mode = BlendMode::Generic;
    ds.quantise = quantise_;
    // Widened to 64 bits before adding, to match the signed coordinates it is compared with. The
    // ends are exclusive.
    ds.clip = {viewport_.x, viewport_.y, int64_t{viewport_.x} + viewport_.width,
               int64_t{viewport_.y} + viewport_.height};
    return ds;
  }

  // Needs the signed area as the vertices came, before any swap. Zero area is dropped in every
  // cull mode, which also keeps DrawTriangle from dividing by zero.
  bool Culled(const DrawSetup& ds, int64_t area) const {
    return area == 0 || (ds.cull == CULL_CW && area > 0) || (ds.cull == CULL_CCW && area < 0);
  }

  void DrawTriangle(const DrawSetup& ds, Vertex a, Vertex b, Vertex c);
  bool DrawRectangle(const DrawSetup& ds, const Vertex* first, const Vertex* second);
  void FillRectangle(const DrawSetup& ds, const Vertex& a, const Vertex& b, const Vertex& d);
  void FillRectangleLinear(const DrawSetup& ds, const Vertex& a, const Vertex& b, const Vertex& d);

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
  std::pair<size_t, size_t> PrepareTexels(const DrawSetup& ds, const uint32_t* texels, uint32_t diffuse, bool modulate);

  // Scratch of the rectangle path, kept to avoid allocating per draw.
  std::vector<uint32_t> columns_, row_, values_;
  std::vector<int64_t> coordinates_;
};

// Checks the arguments, then draws in list order, which matters because later triangles blend over
// earlier ones. A triangle with a vertex out of range is skipped alone, and the call still
// succeeds.
Result RasterDevice::DrawTriangleList(uint32_t count, const void* data, uint32_t stride) {
  if (fvf_ != FVF_SPRITE || stride < sizeof(SpriteVertex) || (data == nullptr && count > 0)) return RESULT_INVALID_CALL;
  DrawSetup ds = Setup();
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // Two triangles at a time, so that a quad can be recognised as one rectangle.
  std::array<Vertex, 6> v;
  std::array<bool, 6> ok;
  auto load = [&](uint32_t tri, size_t slot) {
    for (size_t k = 0; k < 3; ++k) {
      SpriteVertex raw;
      // Copied out because the caller's data need not be aligned for SpriteVertex; stride may be
      // larger than the vertex.
      std::memcpy(&raw, bytes + (size_t{tri} * 3 + k) * stride, sizeof raw);
      ok[slot + k] = Quantise(raw, ds.tex, v[slot + k]);
    }
  };
  auto valid = [&](size_t slot) { return ok[slot] && ok[slot + 1] && ok[slot + 2]; };
  for (uint32_t tri = 0; tri < count;) {
    load(tri, 0);
    if (tri + 1 < count) {
      load(tri + 1, 3);
      // True means the pair is dealt with, even if nothing was visible. Otherwise only the first
      // triangle is drawn and the second opens the next pair, so a quad that starts at an odd
      // triangle is still recognised.
      if (fastPath_ && valid(0) && valid(3) && DrawRectangle(ds, &v[0], &v[3])) {
        tri += 2;
        continue;
      }
    }
    if (valid(0)) DrawTriangle(ds, v[0], v[1], v[2]);
    ++tri;
  }
  return RESULT_OK;
}

// b and c come by value because they may be swapped below.
void RasterDevice::DrawTriangle(const DrawSetup& ds, Vertex a, Vertex b, Vertex c) {
  int64_t area = Cross(a, b, c);
  if (Culled(ds, area)) return;
  // Swapping two whole vertices reverses the winding while each keeps its own colour and texture
  // coordinate. From here the area is positive and inside weights are not negative.
  if (area < 0) std::swap(b, c), area = -area;

  // The box of pixel centres that can be covered, cut to the clip rectangle. The far ends may take
  // in a pixel lying on an edge, which the edge test in the loop then decides.
  int64_t x0 = std::max(ds.clip.x0, CeilDiv(std::min({a.x, b.x, c.x}), SUBPIXEL));
  int64_t x1 = std::min(ds.clip.x1, FloorDiv(std::max({a.x, b.x, c.x}), SUBPIXEL) + 1);
  int64_t y0 = std::max(ds.clip.y0, CeilDiv(std::min({a.y, b.y, c.y}), SUBPIXEL));
  int64_t y1 = std::min(ds.clip.y1, FloorDiv(std::max({a.y, b.y, c.y}), SUBPIXEL) + 1);
  if (x0 >= x1 || y0 >= y1) return;

  // Edge p->q gives the weight of the opposite vertex; positive inside.
  struct Edge {
    int64_t stepX, stepY, value, bias;
  };
  // Builds the edge's value at pixel (x0, y0) and its change per pixel to the right and per row
  // down. The three values add up to the triangle's area at any point, which makes them the
  // interpolation weights.
  auto edge = [&](const Vertex& p, const Vertex& q) {
    int64_t dx = q.x - p.x, dy = q.y - p.y;
    // With clockwise winding and y growing downwards, a top edge runs right and a left edge runs
    // up. Other edges get a bias of -1, so a value of exactly 0, a centre on the edge, fails there
    // and passes here.
    bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    int64_t value = dx * (y0 * SUBPIXEL - p.y) - dy * (x0 * SUBPIXEL - p.x);
    return Edge{-dy * SUBPIXEL, dx * SUBPIXEL, value, topLeft ? 0 : -1};
  };
  Edge e[3] = {edge(b, c), edge(c, a), edge(a, b)};

  // The change of s and t per pixel, still multiplied by the area. They are constant over the
  // triangle, so one filter choice serves all its pixels.
  int128 gsx = int128{e[0].stepX} * a.s + int128{e[1].stepX} * b.s + int128{e[2].stepX} * c.s;
  int128 gsy = int128{e[0].stepY} * a.s + int128{e[1].stepY} * b.s + int128{e[2].stepY} * c.s;
  int128 gtx = int128{e[0].stepX} * a.t + int128{e[1].stepX} * b.t + int128{e[2].stepX} * c.t;
  int128 gty = int128{e[0].stepY} * a.t + int128{e[1].stepY} * b.t + int128{e[2].stepY} * c.t;
  bool minifies = Minifies(gsx, area) || Minifies(gsy, area) || Minifies(gtx, area) || Minifies(gty, area);
  uint32_t filter = minifies ? ds.minFilter : ds.magFilter;
  bool flat = a.colour == b.colour && b.colour == c.colour;

  for (int64_t y = y0; y < y1; ++y) {
    // The row works on copies, so that the stored values stay at x0 and can be stepped down to the
    // next row.
    int64_t w[3] = {e[0].value, e[1].value, e[2].value};
    uint32_t* row = buffer_.data() + size_t(y) * width_;
    for (int64_t x = x0; x < x1; ++x) {
      if ((w[0] + e[0].bias) >= 0 && (w[1] + e[1].bias) >= 0 && (w[2] + e[2].bias) >= 0) {
        // The bias only takes part in the coverage test; the weights used here are the true ones.
        // Adding it would shift the texture slightly.
        int64_t s = FloorDiv128(int128{w[0]} * a.s + int128{w[1]} * b.s + int128{w[2]} * c.s, area);
        int64_t t = FloorDiv128(int128{w[0]} * a.t + int128{w[1]} * b.t + int128{w[2]} * c.t, area);
        uint32_t diffuse = a.colour;
        if (!flat) {
          diffuse = 0;
          for (int shift = 0; shift <= 24; shift += 8) {
            int64_t n = w[0] * Channel(a.colour, shift) + w[1] * Channel(b.colour, shift) + w[2] * Channel(c.colour, shift);
            // Divides with rounding to nearest: (2n + area) / (2 area) is n / area plus a half,
            // rounded down. n is not negative inside the triangle, so plain division will do.
            diffuse |= static_cast<uint32_t>((2 * n + area) / (2 * area)) << shift;
          }
        }
        uint32_t src = Shade(ds.stage, Sample(ds, filter, s, t), diffuse);
        uint32_t out = BlendPixel(ds, src, row[x]);
        row[x] = ds.quantise ? Quantise565(out) : out;
      }
      w[0] += e[0].stepX, w[1] += e[1].stepX, w[2] += e[2].stepX;
    }
    for (Edge& ed : e) ed.value += ed.stepY;
  }
}

// Recognises the two triangles A-B-C, A-C-D of an axis-aligned rectangle with constant
// colour and texture coordinates following the axes, and fills it by spans.
bool RasterDevice::DrawRectangle(const DrawSetup& ds, const Vertex* p, const Vertex* q) {
  const Vertex &a = p[0], &b = p[1], &c = p[2], &d = q[2];
  if (!(q[0] == a && q[1] == c)) return false;
  // A-B and C-D must be level and B-C and D-A upright. A may be any corner, so mirrored and
  // upside-down rectangles qualify too.
  if (!(a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x)) return false;
  // s may change only across and t only down. This is what lets the fill work out texel columns
  // once and use them for every row.
  if (!(a.t == b.t && c.t == d.t && b.s == c.s && a.s == d.s)) return false;
  if (!(a.colour == b.colour && a.colour == c.colour && a.colour == d.colour)) return false;
  int64_t dx = b.x - a.x, dy = d.y - a.y;
  if (dx == 0 || dy == 0) return true;  // no area: nothing to draw either way
  // Both triangles share the winding of the rectangle.
  if (Culled(ds, Cross(a, b, c))) return true;
  // Same rule as in DrawTriangle, reduced to the two changes that can be other than zero here.
  bool minifies = Minifies(int128{SUBPIXEL} * (b.s - a.s), dx) || Minifies(int128{SUBPIXEL} * (d.t - a.t), dy);
  if ((minifies ? ds.minFilter : ds.magFilter) == TEXF_LINEAR)
    FillRectangleLinear(ds, a, b, d);
  else
    FillRectangle(ds, a, b, d);
  return true;
}

// Bilinear rectangles: the texture coordinates of every pixel column and row stepped
// exactly, then the same sampling, shading and blending as the triangle path.
void RasterDevice::FillRectangleLinear(const DrawSetup& ds, const Vertex& a, const Vertex& b, const Vertex& d) {
  const auto [x0, y0, x1, y1] = RectanglePixels(ds.clip, a, b, d);
  if (x0 >= x1 || y0 >= y1) return;
  size_t n = size_t(x1 - x0);
  // s depends only on the column, so it is worked out once for all rows. Scratch vectors keep
  // their capacity between draws.
  coordinates_.resize(n);
  int64_t px = x0 * SUBPIXEL;
  // The numerator is s at the first visible column times the width, so clipping on the left does
  // not shift the texture. For 10 texels over 10 pixels, the step is 256 * 655360 over 2560 =
  // 65536, one texel a pixel.
  Stepper sx(a.s * (b.x - px) + b.s * (px - a.x), SUBPIXEL * (b.s - a.s), b.x - a.x);
  for (size_t i = 0; i < n; ++i, sx.Step()) coordinates_[i] = sx.q;
  int64_t py = y0 * SUBPIXEL;
  Stepper ty(a.t * (d.y - py) + d.t * (py - a.y), SUBPIXEL * (d.t - a.t), d.y - a.y);
  for (int64_t y = y0; y < y1; ++y, ty.Step()) {
    uint32_t* dst = buffer_.data() + size_t(y) * width_ + size_t(x0);
    for (size_t i = 0; i < n; ++i) {
      uint32_t src = Shade(ds.stage, Sample(ds, TEXF_LINEAR, coordinates_[i], ty.q), a.colour);
      uint32_t out = BlendPixel(ds, src, dst[i]);
      dst[i] = ds.quantise ? Quantise565(out) : out;
    }
  }
}

namespace {

// Stage 0 as the frame bracket leaves it: texture times diffuse for colour and alpha.
bool ModulatesTextureByDiffuse(const Stage0& st) {
  // True when exactly one of the two arguments is the texture; the order is free because the
  // product is the same.
  auto pair = [](uint32_t a, uint32_t b) {
    return ((a & TA_SELECTMASK) == TA_TEXTURE) != ((b & TA_SELECTMASK) == TA_TEXTURE);
  };
  return st.colorOp == TOP_MODULATE && st.alphaOp == TOP_MODULATE && pair(st.colorArg1, st.colorArg2) &&
         pair(st.alphaArg1, st.alphaArg2);
}

// Whether a prepared value leaves the destination as it is.
inline bool Invisible(BlendMode mode, uint32_t prepared) {
  // For Over the top byte holds the inverse alpha, so 255 there means a fully transparent source.
  // Copy and Generic may change the pixel whatever the value, so nothing is skipped for them.
  return (mode == BlendMode::Over && (prepared >> 24) == 255) || (mode == BlendMode::Add && (prepared & 0xFFFFFF) == 0);
}

// One texel made ready for its span kernel: shaded and, for Over, premultiplied with the
// inverse alpha on top. The same arithmetic as BlendGeneric, so the pixels agree.
template <bool OVER>
inline uint32_t Prepare(const Stage0& st, uint32_t texel, uint32_t diffuse) {
  uint32_t s = Shade(st, texel, diffuse);
  if constexpr (!OVER) return s;
  uint32_t a = s >> 24;
  return PackArgb(255 - a, Mul8(Channel(s, 16), a), Mul8(Channel(s, 8), a), Mul8(Channel(s, 0), a));
}

}  // namespace

// Prepares the texels of one texture row that a rectangle shows into values_ and returns
// the range of them that changes the destination.
std::pair<size_t, size_t> RasterDevice::PrepareTexels(const DrawSetup& ds, const uint32_t* texels, uint32_t diffuse,
                                                      bool modulate) {
  // The caller sizes values_ to the texel columns it needs, and that size is the count here.
  size_t count = values_.size();
  bool over = ds.mode == BlendMode::Over;
  uint32_t* out = values_.data();
  if (modulate) {
    // Handles the common stage set-up in one call. Its results must have the layout Prepare gives,
    // since the trimming below and the blending read both alike.
    ModulateSpan(texels, out, count, diffuse, over);
  } else if (over) {
    for (size_t i = 0; i < count; ++i) out[i] = Prepare<true>(ds.stage, texels[i], diffuse);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = Prepare<false>(ds.stage, texels[i], diffuse);
  }
  // Transparent (Over) or black (Add) texels at either end change nothing: the texels
  // [first, last) are the ones to draw.
  size_t first = 0, last = count;
  // Only the ends are trimmed; see-through texels in the middle stay in the range and are blended
  // without effect. If all are invisible the range comes back empty, with first equal to last.
  if (ds.mode == BlendMode::Over) {
    while (first < last && (out[first] >> 24) == 255) ++first;
    while (last > first && (out[last - 1] >> 24) == 255) --last;
  } else if (ds.mode == BlendMode::Add) {
    while (first < last && (out[first] & 0xFFFFFF) == 0) ++first;
    while (last > first && (out[last - 1] & 0xFFFFFF) == 0) --last;
  }
  return {first, last};
}

namespace {

// One row of pixels from its prepared texels: pixel i shows texel column[i]; repeat, when
// not 0, says that this is texel i / repeat.
// n is a multiple of repeat; without a repeat, column holds each pixel's texel.
void ExpandTexels(uint32_t* out, const uint32_t* texels, const uint32_t* column, size_t n, size_t repeat) {
#if defined(__SSE2__)
  // The vector loops go by texels, not pixels, and store repeat pixels for each one.
  const size_t count = repeat ? n / repeat : 0;
  if (repeat == 4) {
    for (size_t j = 0; j < count; ++j)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), _mm_set1_epi32(static_cast<int>(texels[j])));
    return;
  }
  if (repeat == 2) {
    size_t j = 0;
    for (; j + 2 <= count; j += 2) {
      // Loads two texels A and B and interleaves the pair with itself, giving A A B B. An odd last
      // texel is left to the scalar loop below.
      __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + j));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), _mm_unpacklo_epi32(pair, pair));
    }
    for (; j < count; ++j) out[2 * j] = out[2 * j + 1] = texels[j];
    return;
  }
#endif
  if (repeat == 1) {
    std::memcpy(out, texels, n * sizeof *out);
    return;
  }
  if (repeat > 1) {
    for (size_t i = 0; i < n; ++i) out[i] = texels[i / repeat];
    return;
  }
  // The general case, for scaled, mirrored, wrapped or clamped sprites. column is relative to the
  // first prepared texel, not to the texture's edge.
  for (size_t i = 0; i < n; ++i) out[i] = texels[column[i]];
}

}  // namespace

// Finds the texel column of each pixel once, then for each new texel row prepares the visible
// texels and blends them into every pixel row that shows it. Used for all rectangles without
// linear filtering.
void RasterDevice::FillRectangle(const DrawSetup& ds, const Vertex& a, const Vertex& b, const Vertex& d) {
  const auto [x0, y0, x1, y1] = RectanglePixels(ds.clip, a, b, d);
  if (x0 >= x1 || y0 >= y1) return;
  size_t n = size_t(x1 - x0);

  // Texel column of every pixel column: s at x is (a.s (b.x - x) + b.s (x - a.x)) / (b.x - a.x).
  int64_t px = x0 * SUBPIXEL;
  Stepper sx(a.s * (b.x - px) + b.s * (px - a.x), SUBPIXEL * (b.s - a.s), b.x - a.x);
  // A sprite at a whole multiple of its size, inside the texture, shows texel first + i / repeat
  // at pixel i: s steps by exactly 1 / repeat texel and starts in the first pixel of a texel.
  size_t repeat = 0;
  // The range of texture columns to prepare; both ends are included.
  uint32_t minColumn = 0, maxColumn = 0;
  // Tries 4, 2 and 1 pixels a texel. A 16-texel sprite drawn 64 pixels wide steps by 16384, and
  // 16384 * 4 is one texel, so 4 fits. At most one factor can match a step, hence the break.
  for (unsigned shift : {2u, 1u, 0u}) {
    int64_t r = int64_t{1} << shift;
    if (sx.dr != 0 || sx.dq * r != TEXEL_ONE) continue;
    int64_t first = sx.q >> 16, last = first + int64_t(n) / r - 1;
    // The run must also be made of whole texels: a sprite clipped in the middle of a texel starts
    // with a fraction of at least one step and falls back to the column list. So does one that
    // reaches outside the texture, where the address mode matters.
    if (int64_t(n) % r == 0 && (sx.q & (TEXEL_ONE - 1)) < sx.dq && first >= 0 && last < int64_t{ds.tex.width}) {
      repeat = size_t(r);
      minColumn = uint32_t(first), maxColumn = uint32_t(last);
    }
    break;
  }
  if (!repeat) {
    // Any other: the column of each pixel, relative to the leftmost texel column shown.
    columns_.resize(n);
    // Starts at the largest value so that the first column replaces it.
    minColumn = UINT32_MAX;
    for (size_t i = 0; i < n; ++i, sx.Step()) {
      uint32_t column = Address(sx.q >> 16, ds.tex.width, ds.addressU);
      columns_[i] = column;
      minColumn = std::min(minColumn, column);
      maxColumn = std::max(maxColumn, column);
    }
    for (uint32_t& column : columns_) column -= minColumn;
  }
  // Covers everything between the outermost columns, shown or not. A wrapped span showing columns
  // 7 and 0 of an 8-texel texture prepares all eight.
  values_.resize(maxColumn - minColumn + 1);

  bool modulate = ModulatesTextureByDiffuse(ds.stage);
  int64_t py = y0 * SUBPIXEL;
  Stepper ty(a.t * (d.y - py) + d.t * (py - a.y), SUBPIXEL * (d.t - a.t), d.y - a.y);
  row_.resize(n);
  // No texture row can have this number, as heights end at 16384, so the first pass of the loop
  // prepares its row.
  uint32_t builtRow = UINT32_MAX;
  // Sprites at two or four pixels a texel, the bulk of a frame, blend straight from the texels.
  bool direct = (repeat == 4 || repeat == 2) && ds.mode == BlendMode::Over && !ds.quantise;
  // The pixels to blend, counted from x0. They stay valid for all pixel rows that show the same
  // texel row.
  size_t lo = 0, hi = 0;
  for (int64_t y = y0; y < y1; ++y, ty.Step()) {
    uint32_t texRow = Address(ty.q >> 16, ds.tex.height, ds.addressV);
    if (texRow != builtRow) {
      // The span is prepared once per texel row and reused by every pixel row showing it.
      builtRow = texRow;
      const uint32_t* src = ds.tex.texels + size_t{texRow} * ds.tex.width + minColumn;
      auto [first, last] = PrepareTexels(ds, src, a.colour, modulate);
      // Emptied first, so a texel row with nothing visible is skipped on each pixel row that shows
      // it.
      lo = hi = 0;
      if (first < last && direct) {
        // Every texel covers repeat pixels, so trimmed texels turn straight into pixels: texels 3
        // to 10 at four pixels each are pixels 12 to 40.
        lo = first * repeat, hi = last * repeat;
      } else if (first < last) {
        ExpandTexels(row_.data(), values_.data(), columns_.data(), n, repeat);
        if (repeat) {
          lo = first * repeat, hi = last * repeat;
        } else {
          // Without a repeat the columns may run backwards or wrap, so the trimmed texel range
          // says nothing about pixel positions. The ends are tested again on the expanded row.
          lo = 0, hi = n;
          while (lo < hi && Invisible(ds.mode, row_[lo])) ++lo;
          while (hi > lo && Invisible(ds.mode, row_[hi - 1])) --hi;
        }
      }
    }
    if (lo == hi) continue;
    uint32_t* dst = buffer_.data() + size_t(y) * width_ + size_t(x0);
    // lo and hi are multiples of repeat here, so the divisions give exact texel indexes and
    // counts.
    if (direct) {
      if (repeat == 4)
        BlendSpanOverRepeat4(dst + lo, values_.data() + lo / 4, (hi - lo) / 4);
      else
        BlendSpanOverRepeat2(dst + lo, values_.data() + lo / 2, (hi - lo) / 2);
      continue;
    }
    // row_ holds values prepared for this mode: premultiplied with inverse alpha for Over, plain
    // shaded colours for the others. A new mode needs its form settled in PrepareTexels too.
    switch (ds.mode) {
      case BlendMode::Over: BlendSpanOver(dst + lo, row_.data() + lo, hi - lo); break;
      case BlendMode::Add: BlendSpanAdd(dst + lo, row_.data() + lo, hi - lo); break;
      case BlendMode::Copy:
        for (size_t i = lo; i < hi; ++i) dst[i] = row_[i] | OPAQUE;
        break;
      default:
        for (size_t i = lo; i < hi; ++i) dst[i] = BlendPixel(ds, row_[i], dst[i]);
    }
    // Reduced after blending, as the triangle path does. The direct route is ruled out for these
    // buffers because it skips this step.
    if (ds.quantise)
      for (size_t i = lo; i < hi; ++i) dst[i] = Quantise565(dst[i]);
  }
}

// An unchecked cast: the device must be one made by CreateRasterDevice.
RasterDevice* AsRaster(GraphicsDevice* device) { return static_cast<RasterDevice*>(device); }

// Sets up the states for drawing sprites and later puts back what was there. It borrows the
// device, which must outlive any Begin or End call.
class RasterFrameBracket final : public FrameBracket {
 public:
  explicit RasterFrameBracket(RasterDevice* device) : device_(device) {}

  Result Begin() override {
    // A second Begin would save the bracket's own states over the caller's, so it is refused until
    // End.
    if (begun_) return RESULT_INVALID_CALL;
    begun_ = true;
    DeviceStates& s = device_->States();
    // All states are saved, not just those changed below, so End also undoes whatever was set in
    // between. Textures, viewport and vertex format are not part of this and keep their latest
    // values.
    saved_ = s;
    s.Render(RenderState::ZEnable) = 0;
    // Mirrored sprites have the opposite winding and would vanish under the default culling.
    s.Render(RenderState::CullMode) = CULL_NONE;
    s.Stage(0, TextureStageState::AddressU) = TADDRESS_CLAMP;
    s.Stage(0, TextureStageState::AddressV) = TADDRESS_CLAMP;
    // Texture times diffuse for both colour and alpha is what ModulatesTextureByDiffuse looks for,
    // so sprites drawn inside the bracket get the faster preparation.
    s.Stage(0, TextureStageState::ColorOp) = TOP_MODULATE;
    s.Stage(0, TextureStageState::ColorArg1) = TA_TEXTURE;
    s.Stage(0, TextureStageState::ColorArg2) = TA_DIFFUSE;
    s.Stage(0, TextureStageState::AlphaOp) = TOP_MODULATE;
    s.Stage(0, TextureStageState::AlphaArg1) = TA_TEXTURE;
    s.Stage(0, TextureStageState::AlphaArg2) = TA_DIFFUSE;
    s.Stage(1, TextureStageState::ColorOp) = TOP_DISABLE;
    s.Stage(1, TextureStageState::AlphaOp) = TOP_DISABLE;
    return RESULT_OK;
  }

  Result End() override {
    if (!begun_) return RESULT_INVALID_CALL;
    begun_ = false;
    device_->States() = saved_;
    return RESULT_OK;
  }

  void Release() override { delete this; }

 private:
  RasterDevice* device_;
  DeviceStates saved_;
  bool begun_ = false;
};

}  // namespace

// Null if either side is too large. target may be null: the device then draws as usual and Present
// succeeds without showing anything. The caller ends the device's life with Release.
GraphicsDevice* CreateRasterDevice(const PresentParameters& parameters, PresentTarget* target) {
  if (!RasterDevice::Acceptable(parameters)) return nullptr;
  return new RasterDevice(parameters, target);
}

// Points into the device's own buffer, with rows following each other without padding. Do not keep
// it past a Reset, which may move the buffer, or past Release. width and height may be null.
const uint32_t* RasterBackBuffer(GraphicsDevice* device, uint32_t* width, uint32_t* height) {
  return AsRaster(device)->Pixels(width, height);
}

// Refuses empty or oversized textures, which Address and Fetch count on: a side of 0 would mean
// dividing by zero when wrapping.
Texture* CreateRasterTexture(uint32_t width, uint32_t height, const uint32_t* argb) {
  if (width == 0 || height == 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE || argb == nullptr)
    return nullptr;
  return new RasterTexture(width, height, argb);
}

FrameBracket* CreateRasterFrameBracket(GraphicsDevice* device) {
  return device ? new RasterFrameBracket(AsRaster(device)) : nullptr;
}

uint32_t RasterRenderState(GraphicsDevice* device, RenderState state) {
  return AsRaster(device)->States().Render(state);
}

uint32_t RasterTextureStageState(GraphicsDevice* device, uint32_t stage, TextureStageState state) {
  return AsRaster(device)->States().Stage(stage, state);
}

Texture* RasterBoundTexture(GraphicsDevice* device, uint32_t stage) {
  return AsRaster(device)->BoundTexture(stage);
}

uint32_t RasterVertexFormat(GraphicsDevice* device) { return AsRaster(device)->VertexFormat(); }

Viewport RasterViewport(GraphicsDevice* device) { return AsRaster(device)->CurrentViewport(); }

// When off, every rectangle is drawn as two triangles, which allows the two routes to be compared
// pixel by pixel.
void SetRasterFastPath(GraphicsDevice* device, bool enabled) { AsRaster(device)->SetFastPath(enabled); }

}  // namespace platform::cpu
