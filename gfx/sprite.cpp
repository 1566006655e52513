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

// One draw as the vertex builder takes it: where the corners fall, which texels of which slot
// they show, the tint, and how the quad is blended and filtered.
struct SpriteRequest {
  QuadCorners corners;
  int32_t slot;
  uint32_t colour;  // alpha<<24 | red<<16 | green<<8 | blue
  int32_t srcX, srcY, srcW, srcH;
  bool additive;
  bool linearFilter;
};

// The corners of a source rectangle of w x h texels whose unturned, scaled top-left lies at
// logical (x, y), turned by the angle about its centre.
QuadCorners PlaceSprite(float x, float y, float scaleX, float scaleY, float angle, int32_t srcW,
                        int32_t srcH) {
  const float w = static_cast<float>(srcW);
  const float h = static_cast<float>(srcH);
  const float cx = 2.0f * (x + w * scaleX / 2.0f);
  const float cy = 2.0f * (y + h * scaleY / 2.0f);
  const float hx = w * scaleX;
  const float hy = h * scaleY;
  const float dx[4] = {-hx, hx, hx, -hx};
  const float dy[4] = {-hy, -hy, hy, hy};
  const double turn = angle;
  // Most sprites are not turned: the same values without the library calls.
  const double c = turn == 0.0 ? 1.0 : std::cos(turn);
  const double s = turn == 0.0 ? turn : std::sin(turn);
  QuadCorners corners;
  for (int k = 0; k < 4; ++k) {
    corners.x[k] = static_cast<float>(cx + (c * dx[k] + s * dy[k]));
    corners.y[k] = static_cast<float>(cy + (-s * dx[k] + c * dy[k]));
  }
  return corners;
}

void SetFilters(platform::GraphicsDevice& device, bool linearFilter) {
  const uint32_t filter = linearFilter ? platform::TEXF_LINEAR : platform::TEXF_POINT;
  device.SetTextureStageState(0, TextureStageState::MagFilter, filter);
  device.SetTextureStageState(0, TextureStageState::MinFilter, filter);
  device.SetTextureStageState(0, TextureStageState::MipFilter, filter);
}

void SetBlend(platform::GraphicsDevice& device, bool additive) {
  device.SetRenderState(RenderState::AlphaBlendEnable, 1);
  if (additive) {
    device.SetRenderState(RenderState::SrcBlend, platform::BLEND_ONE);
    device.SetRenderState(RenderState::DestBlend, platform::BLEND_ONE);
  } else {
    device.SetRenderState(RenderState::SrcBlend, platform::BLEND_SRC_ALPHA);
    device.SetRenderState(RenderState::DestBlend, platform::BLEND_INV_SRC_ALPHA);
  }
}

// The vertex builder: draws the request's corners with its source rectangle, then leaves depth
// writes on and stage 0 unbound. A slot outside the table has neither a texture nor a size to
// divide by: nothing is drawn.
void Submit(const SpriteRequest& request) {
  const TextureSlot* slot = FindTextureSlot(request.slot);
  if (slot == nullptr) return;
  platform::GraphicsDevice& device = *RenderDevice;
  SetFilters(device, request.linearFilter);
  device.SetRenderState(RenderState::ZWriteEnable, 0);

  const float texW = static_cast<float>(slot->width);
  const float texH = static_cast<float>(slot->height);
  const float uL = static_cast<float>(request.srcX) / texW;
  const float vT = static_cast<float>(request.srcY) / texH;
  const float uR = uL + static_cast<float>(request.srcW) / texW;
  const float vB = vT + static_cast<float>(request.srcH) / texH;
  const float u[4] = {uL, uR, uR, uL};
  const float v[4] = {vT, vT, vB, vB};

  SetBlend(device, request.additive);
  device.SetTexture(0, slot->texture);
  device.SetVertexFormat(platform::FVF_SPRITE);

  const QuadCorners& corners = request.corners;
  auto corner = [&](int k) {
    return platform::SpriteVertex{
        corners.x[k], corners.y[k], k < 2 ? TOP_Z : BOTTOM_Z, 1.0f, request.colour, 0, u[k], v[k]};
  };
  // Triangles 0-1-2 and 0-2-3, clockwise on screen before any rotation.
  const platform::SpriteVertex c0 = corner(0), c2 = corner(2);
  const platform::SpriteVertex vertices[6] = {c0, corner(1), c2, c0, c2, corner(3)};
  device.DrawTriangleList(2, vertices, sizeof(platform::SpriteVertex));

  device.SetRenderState(RenderState::ZWriteEnable, 1);
  device.SetTexture(0, nullptr);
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
  Submit({PlaceSprite(x, y, scaleX, scaleY, angle, srcW, srcH), slot,
          PackColour(red, green, blue, alpha), srcX, srcY, srcW, srcH, additive, linearFilter});
}

void DrawSpritePacked(float x, float y, float scaleX, float scaleY, float angle, int32_t slot,
                      uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                      bool additive, bool linearFilter) {
  Submit({PlaceSprite(x, y, scaleX, scaleY, angle, srcW, srcH), slot, colour, srcX, srcY, srcW,
          srcH, additive, linearFilter});
}

void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
              int32_t alpha, bool additive) {
  const QuadCorners corners = PlaceSprite(static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(w), static_cast<float>(h), 0.0f, 1, 1);
  Submit({corners, 0, PackColour(red, green, blue, alpha), WHITE_TEXEL_X, WHITE_TEXEL_Y, 1, 1,
          additive, false});
}

void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
              int32_t slot, uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
              bool additive, bool linearFilter) {
  const QuadCorners corners = {{x0, x1, x2, x3}, {y0, y1, y2, y3}};
  Submit({corners, slot, colour, srcX, srcY, srcW, srcH, additive, linearFilter});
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
