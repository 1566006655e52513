#pragma once
// A raster device with its frame bracket, drawing quads the way the sprite renderer does,
// for the rasteriser's tests.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/raster/raster_device.h"

namespace rastertest {

using namespace platform;
using platform::raster::CreateRasterDevice;
using platform::raster::CreateRasterFrameBracket;
using platform::raster::CreateRasterTexture;
using platform::raster::RasterBackBuffer;
using platform::raster::RasterRenderState;
using platform::raster::RasterTextureStageState;
using platform::raster::SetRasterFastPath;

using Vtx = platform::SpriteVertex;

// A quad in back-buffer pixels as the sprite renderer builds it: a centre, half-extents,
// a rotation (positive counter-clockwise on screen) and a source rectangle of the texture.
struct Quad {
  float x, y, w, h;  // top-left and size of the unrotated quad; negative sizes mirror
  float srcX, srcY, srcW, srcH;
  uint32_t colour = 0xFFFFFFFF;
  float angle = 0;
};

inline std::array<Vtx, 6> Vertices(const Quad& q, float texW, float texH) {
  float cx = q.x + q.w / 2, cy = q.y + q.h / 2, hx = q.w / 2, hy = q.h / 2;
  double c = std::cos(static_cast<double>(q.angle)), s = std::sin(static_cast<double>(q.angle));
  const float off[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  float uL = q.srcX / texW, vT = q.srcY / texH, uR = uL + q.srcW / texW, vB = vT + q.srcH / texH;
  const float uv[4][2] = {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}};
  Vtx corner[4];
  for (int k = 0; k < 4; ++k) {
    float px = static_cast<float>(cx + (c * off[k][0] + s * off[k][1]));
    float py = static_cast<float>(cy + (-s * off[k][0] + c * off[k][1]));
    corner[k] = {px, py, k < 2 ? -100.0f : 0.0f, 1.0f, q.colour, 0, uv[k][0], uv[k][1]};
  }
  return {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
}

inline uint32_t Ch(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

class RecordingTarget final : public raster::PresentTarget {
 public:
  Result PresentFrame(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    frames.emplace_back(pixels, pixels + size_t{width} * height);
    lastWidth = width, lastHeight = height;
    return presentResult;
  }
  Result CooperativeLevel() override { return level; }
  Result Reconfigure(const PresentParameters& p) override {
    reconfigured.push_back(p);
    return RESULT_OK;
  }

  std::vector<std::vector<uint32_t>> frames;
  std::vector<PresentParameters> reconfigured;
  uint32_t lastWidth = 0, lastHeight = 0;
  Result level = RESULT_OK, presentResult = RESULT_OK;
};

inline PresentParameters Params(uint32_t w, uint32_t h, PixelFormat format, bool windowed = true) {
  PresentParameters p;
  p.backBufferWidth = w;
  p.backBufferHeight = h;
  p.backBufferFormat = format;
  p.backBufferCount = 1;
  p.swapEffect = SwapEffect::Discard;
  p.windowed = windowed;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = PixelFormat::D16;
  return p;
}

// A device with its frame bracket, drawing the way the sprite renderer does.
class Rig {
 public:
  explicit Rig(uint32_t w = 64, uint32_t h = 48, PixelFormat format = PixelFormat::X8R8G8B8,
               raster::PresentTarget* target = nullptr)
      : device_(CreateRasterDevice(Params(w, h, format), target)) {
    bracket_ = CreateRasterFrameBracket(device_);
  }
  ~Rig() {
    for (Texture* t : textures_) t->Release();
    bracket_->Release();
    device_->Release();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  GraphicsDevice* device() { return device_; }
  FrameBracket* bracket() { return bracket_; }

  Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels,
                       uint32_t mipLevels = 0) {
    Texture* t = CreateRasterTexture(w, h, texels.data(), mipLevels);
    textures_.push_back(t);
    texW_ = static_cast<float>(w), texH_ = static_cast<float>(h);
    return t;
  }

  void Clear(uint32_t colour) { device_->Clear(CLEAR_TARGET, colour, 1.0f, 0); }
  void Begin() {
    bracket_->Begin();
    device_->BeginScene();
  }
  void End() {
    bracket_->End();
    device_->EndScene();
  }

  // Filtering as the sprite renderer chooses it: all three filters point or all linear.
  // Blending and texture as the sprite renderer sets them, for vertices drawn by hand.
  void PrepareSprites(Texture* tex, bool additive = false) {
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, additive ? BLEND_ONE : BLEND_SRC_ALPHA);
    device_->SetRenderState(RenderState::DestBlend, additive ? BLEND_ONE : BLEND_INV_SRC_ALPHA);
    device_->SetTexture(0, tex);
    device_->SetVertexFormat(FVF_SPRITE);
  }

  void Draw(Texture* tex, const Quad& q, bool additive = false, bool linear = false) {
    uint32_t filter = linear ? TEXF_LINEAR : TEXF_POINT;
    DrawFiltered(tex, q, {filter, filter, filter}, additive);
  }

  struct Filters {
    uint32_t mag, min, mip;
  };
  void DrawFiltered(Texture* tex, const Quad& q, Filters filters, bool additive = false) {
    device_->SetTextureStageState(0, TextureStageState::MagFilter, filters.mag);
    device_->SetTextureStageState(0, TextureStageState::MinFilter, filters.min);
    device_->SetTextureStageState(0, TextureStageState::MipFilter, filters.mip);
    device_->SetRenderState(RenderState::ZWriteEnable, 0);
    PrepareSprites(tex, additive);
    std::array<Vtx, 6> v = Vertices(q, texW_, texH_);
    ASSERT_EQ(device_->DrawTriangleList(2, v.data(), sizeof(Vtx)), RESULT_OK);
    device_->SetRenderState(RenderState::ZWriteEnable, 1);
    device_->SetTexture(0, nullptr);
  }

  uint32_t At(int x, int y) {
    uint32_t w = 0, h = 0;
    const uint32_t* p = RasterBackBuffer(device_, &w, &h);
    return p[size_t(y) * w + size_t(x)];
  }
  std::vector<uint32_t> Pixels() {
    uint32_t w = 0, h = 0;
    const uint32_t* p = RasterBackBuffer(device_, &w, &h);
    return {p, p + size_t{w} * h};
  }

 private:
  GraphicsDevice* device_;
  FrameBracket* bracket_ = nullptr;
  std::vector<Texture*> textures_;
  float texW_ = 1, texH_ = 1;
};

inline const std::vector<uint32_t> WHITE = {0xFFFFFFFFu};

// Distinct opaque texels, so every pixel tells which texel it came from.
inline std::vector<uint32_t> Numbered(uint32_t w, uint32_t h) {
  std::vector<uint32_t> t(size_t{w} * h);
  for (uint32_t i = 0; i < t.size(); ++i) t[i] = 0xFF000000u | (i * 0x010305u + 0x102030u);
  return t;
}

// Whether point (px, py) lies inside the convex quad, with a margin of eps from every edge:
// +1 inside, -1 outside, 0 too close to call.
inline int Side(const std::array<Vtx, 6>& v, double px, double py, double eps) {
  const Vtx* c[4] = {&v[0], &v[1], &v[2], &v[5]};
  double sign = 0;
  bool near = false;
  int inside = 1;
  for (int k = 0; k < 4; ++k) {
    const Vtx& a = *c[k];
    const Vtx& b = *c[(k + 1) % 4];
    double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
    double d = (ex * (py - a.y) - ey * (px - a.x)) / len;
    if (sign == 0) {
      const Vtx& o = *c[(k + 2) % 4];
      sign = (ex * (o.y - a.y) - ey * (o.x - a.x)) > 0 ? 1 : -1;
    }
    d *= sign;
    if (std::fabs(d) < eps) near = true;
    if (d < 0) inside = -1;
  }
  return near ? 0 : inside;
}

}  // namespace rastertest
