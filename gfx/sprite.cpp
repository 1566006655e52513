#include "gfx/sprite.h"

#include <cmath>

#include "geom/geom.h"
#include "gfx/device.h"
#include "gfx/texture.h"
#include "platform/graphics.h"

namespace game {

using platform::RenderState;
using platform::TextureStageState;

namespace {

// The atlas's opaque white texel and its beam picture.
constexpr int32_t WHITE_TEXEL_X = 150;
constexpr int32_t WHITE_TEXEL_Y = 8;
constexpr int32_t BEAM_X = 112;
constexpr int32_t BEAM_Y = 48;
constexpr int32_t BEAM_SIZE = 16;

// Depth of the top and bottom edges; the frame bracket turns the depth test off, so they
// change no pixel.
constexpr float TOP_Z = -100.0f;
constexpr float BOTTOM_Z = 0.0f;

// Back-buffer positions of corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
struct QuadCorners {
  float x[4];
  float y[4];
};

void SetFilters(bool linearFilter) {
  const uint32_t filter = linearFilter ? platform::TEXF_LINEAR : platform::TEXF_POINT;
  platform::GraphicsDevice& device = *RenderDevice;
  device.SetTextureStageState(0, TextureStageState::MagFilter, filter);
  device.SetTextureStageState(0, TextureStageState::MinFilter, filter);
  device.SetTextureStageState(0, TextureStageState::MipFilter, filter);
}

// Draws the corners with the source rectangle of the slot, blended as SpriteState says,
// then leaves SpriteState reset, depth writes on and stage 0 unbound.
void SubmitQuad(const QuadCorners& corners, const TextureSlot& slot, float srcX, float srcY,
                float srcW, float srcH) {
  platform::GraphicsDevice& device = *RenderDevice;
  device.SetRenderState(RenderState::ZWriteEnable, 0);

  const float texW = static_cast<float>(slot.width);
  const float texH = static_cast<float>(slot.height);
  const float uL = srcX / texW;
  const float vT = srcY / texH;
  const float uR = uL + srcW / texW;
  const float vB = vT + srcH / texH;
  const float u[4] = {uL, uR, uR, uL};
  const float v[4] = {vT, vT, vB, vB};

  device.SetRenderState(RenderState::AlphaBlendEnable, 1);
  if (SpriteState.additive != 0) {
    device.SetRenderState(RenderState::SrcBlend, platform::BLEND_ONE);
    device.SetRenderState(RenderState::DestBlend, platform::BLEND_ONE);
  } else {
    device.SetRenderState(RenderState::SrcBlend, platform::BLEND_SRC_ALPHA);
    device.SetRenderState(RenderState::DestBlend, platform::BLEND_INV_SRC_ALPHA);
  }
  device.SetTexture(0, slot.texture);
  device.SetVertexFormat(platform::FVF_SPRITE);

  const uint32_t colour = SpriteState.colour;
  auto corner = [&](int k) {
    return platform::SpriteVertex{
        corners.x[k], corners.y[k], k < 2 ? TOP_Z : BOTTOM_Z, 1.0f, colour, 0, u[k], v[k]};
  };
  // Triangles 0-1-2 and 0-2-3, clockwise on screen before any rotation.
  const platform::SpriteVertex c0 = corner(0), c2 = corner(2);
  const platform::SpriteVertex vertices[6] = {c0, corner(1), c2, c0, c2, corner(3)};
  device.DrawTriangleList(2, vertices, sizeof(platform::SpriteVertex));

  ResetSpriteState();
  device.SetRenderState(RenderState::ZWriteEnable, 1);
  device.SetTexture(0, nullptr);
}

// The source rectangle at (cx, cy), scaled and turned as SpriteState says.
void SubmitSprite(float cx, float cy, const TextureSlot& slot, float srcX, float srcY, float srcW,
                  float srcH) {
  const float hx = srcW * SpriteState.scaleX;
  const float hy = srcH * SpriteState.scaleY;
  const float dx[4] = {-hx, hx, hx, -hx};
  const float dy[4] = {-hy, -hy, hy, hy};
  const double angle = SpriteState.angle;
  // Most sprites are not turned: the same values without the library calls.
  const double c = angle == 0.0 ? 1.0 : std::cos(angle);
  const double s = angle == 0.0 ? angle : std::sin(angle);
  QuadCorners corners;
  for (int k = 0; k < 4; ++k) {
    corners.x[k] = static_cast<float>(cx + (c * dx[k] + s * dy[k]));
    corners.y[k] = static_cast<float>(cy + (-s * dx[k] + c * dy[k]));
  }
  SubmitQuad(corners, slot, srcX, srcY, srcW, srcH);
}

}  // namespace

void ResetSpriteState() { SpriteState = SpriteSettings{}; }

uint32_t PackColour(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  const auto channel = [](int32_t value) { return static_cast<uint32_t>(value) & 0xFFu; };
  return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

void DrawSprite(float x, float y, float scaleX, float scaleY, float angle, int32_t slot,
                int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t srcX, int32_t srcY,
                int32_t srcW, int32_t srcH, bool additive, bool linearFilter) {
  DrawSpritePacked(x, y, scaleX, scaleY, angle, slot, PackColour(red, green, blue, alpha), srcX,
                   srcY, srcW, srcH, additive, linearFilter);
}

// A slot outside the table has neither a texture nor a size to divide by: nothing is drawn.
void DrawSpritePacked(float x, float y, float scaleX, float scaleY, float angle, int32_t slot,
                      uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                      bool additive, bool linearFilter) {
  const TextureSlot* entry = FindTextureSlot(slot);
  if (entry == nullptr) return;
  SetFilters(linearFilter);
  SpriteState.angle = angle;
  SpriteState.scaleX = scaleX;
  SpriteState.scaleY = scaleY;
  SpriteState.colour = colour;
  SpriteState.additive = additive ? 1 : 0;

  const float w = static_cast<float>(srcW);
  const float h = static_cast<float>(srcH);
  const float cx = 2.0f * (x + w * scaleX / 2.0f);
  const float cy = 2.0f * (y + h * scaleY / 2.0f);
  SubmitSprite(cx, cy, *entry, static_cast<float>(srcX), static_cast<float>(srcY), w, h);
}

void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
              int32_t alpha, bool additive) {
  DrawSprite(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
             static_cast<float>(h), 0.0f, 0, red, green, blue, alpha, WHITE_TEXEL_X, WHITE_TEXEL_Y,
             1, 1, additive, false);
}

void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
              int32_t slot, uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
              bool additive, bool linearFilter) {
  const TextureSlot* entry = FindTextureSlot(slot);
  if (entry == nullptr) return;
  SetFilters(linearFilter);
  SpriteState.colour = colour;
  SpriteState.additive = additive ? 1 : 0;
  SubmitQuad({{x0, x1, x2, x3}, {y0, y1, y2, y3}}, *entry, static_cast<float>(srcX),
             static_cast<float>(srcY), static_cast<float>(srcW), static_cast<float>(srcH));
}

void DrawBeam(float x0, float y0, float x1, float y1, float halfWidth, uint32_t colour,
              bool additive, bool linearFilter) {
  // A quarter turn clockwise (on the y-down screen) of the direction start to end.
  float p = y0 - y1;
  float q = x0 - x1;
  NormalizeVector2(p, q);
  p *= halfWidth;
  q *= halfWidth;
  DrawQuad(x0 + p, y0 - q, x1 + p, y1 - q, x1 - p, y1 + q, x0 - p, y0 + q, 0, colour, BEAM_X,
           BEAM_Y, BEAM_SIZE, BEAM_SIZE, additive, linearFilter);
}

}  // namespace game
