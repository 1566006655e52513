// The rectangle fast path against the triangle path over a noisy background, where a blend
// against the wrong pixel shows; and bilinear filtering against values worked out by hand,
// which comparing the two paths cannot check since they share the sampler.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "raster_test_support.h"

namespace {

using namespace rastertest;

constexpr uint32_t SCREEN_W = 64, SCREEN_H = 48;

// Blend factors the graphics seam does not name, as the device takes them.
constexpr uint32_t SRC_COLOUR = 3, INV_SRC_COLOUR = 4, DEST_COLOUR = 9;

// Deterministic opaque noise: every pixel differs from its neighbours.
std::vector<uint32_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint32_t> out(count);
  uint32_t x = seed;
  for (uint32_t& px : out) {
    x = x * 1664525u + 1013904223u;
    px = 0xFF000000u | (x >> 8);
  }
  return out;
}

// Distinct texels, some half transparent, some keyed out, the first `clearColumns` columns
// transparent.
std::vector<uint32_t> SpriteTexels(uint32_t w, uint32_t h, uint32_t clearColumns) {
  std::vector<uint32_t> t = Numbered(w, h);
  for (size_t i = 0; i < t.size(); i += 3) t[i] &= 0x7FFFFFFFu;
  for (size_t i = 5; i < t.size(); i += 11) t[i] = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < clearColumns && x < w; ++x) t[size_t{y} * w + x] = 0;
  return t;
}

enum class Shape {
  Sprite,         // as the sprite renderer builds it
  TurnedCoords,   // axis-aligned, texture coordinates a quarter turn round the corners
  VertexColours,  // a different colour at every corner
  Sheared,        // axis-aligned, the texture's columns slanting: the bottom corners show more
};

struct PathCase {
  std::string name;
  Quad q;
  bool additive = false;
  uint32_t clearColumns = 0;
  Shape shape = Shape::Sprite;
  bool offScreen = false;               // draws nothing
  uint32_t srcBlend = 0, dstBlend = 0;  // other blend factors than the renderer's two
  // Every texel opaque but the one numbered translucentTexel (none when negative), which is
  // half transparent: a sprite shown from opaque texels replaces its pixels.
  bool opaqueTexels = false;
  int translucentTexel = -1;
  uint32_t colorOp = TOP_MODULATE;  // stage 0's colour operation, of texture and diffuse
};

std::vector<PathCase> PathCases() {
  const uint32_t tint = 0xE0FFC080u;
  std::vector<PathCase> cases = {
      // Two and four pixels a texel, cut by an odd number of pixels at each edge.
      {"2x cut 3 left", {-3, 5, 32, 32, 0, 0, 16, 16, tint}},
      {"2x cut 1 left and top", {-1, -1, 32, 32, 0, 0, 16, 16}},
      {"2x cut 3 right", {35, 4, 32, 32, 0, 0, 16, 16, tint}},
      {"2x cut 5 bottom", {7, 21, 32, 32, 0, 0, 16, 16}},
      {"2x cut 1 right, odd texel count", {43, 9, 22, 14, 1, 2, 11, 7}},
      {"4x cut 1 left", {-1, 3, 48, 40, 2, 2, 12, 10}},
      {"4x cut 3 right and 7 top", {19, -7, 48, 48, 2, 0, 12, 12, tint}},
      {"4x cut 1 right and 1 bottom", {17, 1, 48, 48, 2, 2, 12, 12}},
      // Starting halfway into a texel with a whole number of texels' worth of pixels left.
      {"2x cut 1 at both sides", {-1, 2, 66, 30, 0, 0, 33, 15}},
      {"4x cut 1 left and 3 right", {-1, 5, 68, 36, 0, 0, 17, 9, tint}},
      // Additive spans 3, 7, 11, 15 pixels wide, at odd and even positions.
      {"add 3 wide", {5, 5, 3, 9, 0, 0, 3, 9, 0xFF806040u}, true},
      {"add 7 wide", {2, 6, 7, 5, 4, 1, 7, 5}, true},
      {"add 11 wide", {9, 3, 11, 11, 2, 2, 11, 11, 0xFF40C0FFu}, true},
      {"add 15 wide", {0, 1, 15, 6, 1, 3, 15, 6}, true},
      {"add 2x, 7 pixels cut", {-9, 2, 32, 16, 0, 0, 16, 8}, true},
      // Bilinear (or point) rectangles wholly beyond each edge, and just touching it.
      {"beyond left", {-40, 5, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"beyond right", {70, 5, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"beyond top", {5, -40, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"beyond bottom", {5, 50, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"ends at the left edge", {-32, 5, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"starts at the right edge", {64, 5, 32, 32, 0, 0, 16, 16}, false, 0, Shape::Sprite, true},
      {"ends at the top edge", {5, -32, 32, 32, 0, 0, 16, 16}, true, 0, Shape::Sprite, true},
      {"starts at the bottom edge", {5, 48, 32, 32, 0, 0, 16, 16}, true, 0, Shape::Sprite, true},
      // Shapes the fast path must leave to the triangle path.
      {"turned coordinates", {8, 6, 32, 24, 0, 0, 16, 12}, false, 0, Shape::TurnedCoords},
      {"turned coordinates, additive", {3, 9, 40, 30, 2, 1, 10, 15}, true, 0, Shape::TurnedCoords},
      {"vertex colours", {6, 4, 40, 32, 0, 0, 16, 16}, false, 0, Shape::VertexColours},
      {"vertex colours, additive", {-5, 10, 50, 20, 1, 1, 12, 12}, true, 0, Shape::VertexColours},
      {"sheared coordinates", {6, 4, 32, 24, 0, 0, 12, 12}, false, 0, Shape::Sheared},
      // Magnified thousands of times down, t moving 7/65536 texel a row: three rows show the
      // texel row above the line, the rest the one below.
      {"crossing a texel row 7/65536 of a texel a row",
       {4, 4, 20, 16, 0, 65516.0f / 65536, 10, 112.0f / 65536}},
      // Blend factors of no kernel of their own, blended pixel by pixel.
      {"modulating blend",
       {3, 4, 30, 20, 0, 0, 15, 10, tint},
       false,
       0,
       Shape::Sprite,
       false,
       DEST_COLOUR,
       BLEND_ZERO},
      {"blend weighted by the source colour",
       {9, 7, 19, 23, 1, 1, 13, 9},
       false,
       0,
       Shape::Sprite,
       false,
       SRC_COLOUR,
       INV_SRC_COLOUR},
  };
  // The texel's colour alone, not modulated: prepared for the span kernels without the
  // diffuse colour, whatever the blend.
  for (bool additive : {false, true}) {
    PathCase c{std::string("texture only") + (additive ? ", additive" : ""),
               {2, 3, 32, 24, 0, 0, 16, 12, tint},
               additive};
    c.colorOp = TOP_SELECT_ARG1;
    cases.push_back(c);
  }
  // Sprites with 0 to 6 transparent leading columns, at one to four pixels a texel.
  for (uint32_t clear = 0; clear <= 6; ++clear) {
    for (int scale : {1, 2, 3, 4}) {
      float size = float(scale) * 12;
      cases.push_back({std::to_string(clear) + " clear columns at " + std::to_string(scale) + "x",
                       {float(clear % 3), 3, size, size, 0, 0, 12, 12},
                       false,
                       clear});
    }
  }
  // Opaque texels at one to eight pixels a texel, tinted or not, clipped at the left by a
  // whole texel; under a translucent tint, or with one translucent texel at a corner of the
  // texels shown, they must still blend.
  for (int scale : {1, 2, 3, 4, 8}) {
    for (uint32_t diffuse : {0xFFFFFFFFu, 0xFF80C040u, 0xC0FFFFFFu}) {
      const float size = float(scale);
      PathCase c{"opaque texels at " + std::to_string(scale) + "x, diffuse " +
                     std::to_string(diffuse >> 24) + "/" + std::to_string(diffuse & 0xFFFFFF),
                 {-size, 2, 16 * size, 12 * size, 0, 2, 16, 12, diffuse}};
      c.opaqueTexels = true;
      cases.push_back(c);
    }
    for (int texel : {2 * 16, 13 * 16 + 15}) {
      PathCase c{
          "opaque texels at " + std::to_string(scale) + "x but texel " + std::to_string(texel),
          {0, 1, 16 * float(scale), 12 * float(scale), 0, 2, 16, 12, 0xFF80C040u}};
      c.opaqueTexels = true;
      c.translucentTexel = texel;
      cases.push_back(c);
    }
  }
  return cases;
}

// The sprite texture of a case.
std::vector<uint32_t> CaseTexels(const PathCase& c) {
  if (!c.opaqueTexels) return SpriteTexels(16, 16, c.clearColumns);
  std::vector<uint32_t> t = Numbered(16, 16);
  if (c.translucentTexel >= 0) t[size_t(c.translucentTexel)] &= 0x80FFFFFFu;
  return t;
}

std::array<Vtx, 6> ShapeVertices(const PathCase& c, float texW, float texH) {
  std::array<Vtx, 6> v = Vertices(c.q, texW, texH);
  // Corners 0-3 are v[0], v[1], v[2], v[5]; v[3] and v[4] repeat 0 and 2.
  std::array<Vtx, 4> corner = {v[0], v[1], v[2], v[5]};
  if (c.shape == Shape::TurnedCoords) {
    const std::array<Vtx, 4> unturned = corner;
    for (int k = 0; k < 4; ++k)
      corner[k].u = unturned[(k + 1) % 4].u, corner[k].v = unturned[(k + 1) % 4].v;
  }
  if (c.shape == Shape::Sheared) {
    // Affine still: the top corners as they were, the bottom ones three texels on.
    corner[2].u += 3 / texW, corner[3].u += 3 / texW;
  }
  if (c.shape == Shape::VertexColours) {
    const uint32_t colours[4] = {0xFFFF2010u, 0xC020FF40u, 0x804080FFu, 0xFFFFFFFFu};
    for (int k = 0; k < 4; ++k) corner[k].diffuse = colours[k];
  }
  return {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
}

// The frame after drawing the case over the noise, by one path.
std::vector<uint32_t> DrawOverNoise(const PathCase& c, PixelFormat format, bool linear, bool fast) {
  Rig rig(SCREEN_W, SCREEN_H, format);
  GraphicsDevice* d = rig.device();
  Texture* noise = rig.MakeTexture(SCREEN_W, SCREEN_H, Noise(size_t{SCREEN_W} * SCREEN_H, 7));
  Texture* sprite = rig.MakeTexture(16, 16, CaseTexels(c));
  rig.Clear(0);
  rig.Begin();
  // The background: one texel a pixel, copied, always by the triangle path.
  SetRasterFastPath(d, false);
  d->SetRenderState(RenderState::AlphaBlendEnable, 0);
  d->SetTexture(0, noise);
  d->SetVertexFormat(FVF_SPRITE);
  std::array<Vtx, 6> bg =
      Vertices({0, 0, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H}, SCREEN_W, SCREEN_H);
  d->DrawTriangleList(2, bg.data(), sizeof(Vtx));

  SetRasterFastPath(d, fast);
  uint32_t filter = linear ? TEXF_LINEAR : TEXF_POINT;
  for (TextureStageState s :
       {TextureStageState::MagFilter, TextureStageState::MinFilter, TextureStageState::MipFilter})
    d->SetTextureStageState(0, s, filter);
  d->SetRenderState(RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(RenderState::SrcBlend, c.srcBlend   ? c.srcBlend
                                           : c.additive ? BLEND_ONE
                                                        : BLEND_SRC_ALPHA);
  d->SetRenderState(RenderState::DestBlend, c.dstBlend   ? c.dstBlend
                                            : c.additive ? BLEND_ONE
                                                         : BLEND_INV_SRC_ALPHA);
  d->SetTexture(0, sprite);
  d->SetTextureStageState(0, TextureStageState::ColorOp, c.colorOp);
  std::array<Vtx, 6> v = ShapeVertices(c, 16, 16);
  d->DrawTriangleList(2, v.data(), sizeof(Vtx));
  rig.End();
  return rig.Pixels();
}

TEST(RasterPaths, FastPathMatchesTrianglePathOverANoisyBackground) {
  for (PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
    for (const PathCase& c : PathCases()) {
      for (bool linear : {false, true}) {
        const std::string what = c.name + (linear ? ", bilinear" : ", point") +
                                 (format == PixelFormat::R5G6B5 ? ", 16-bit" : ", 32-bit");
        const std::vector<uint32_t> general = DrawOverNoise(c, format, linear, false);
        const std::vector<uint32_t> fast = DrawOverNoise(c, format, linear, true);
        size_t differ = 0, first = general.size();
        for (size_t i = 0; i < general.size(); ++i) {
          if (general[i] == fast[i]) continue;
          ++differ;
          first = std::min(first, i);
        }
        EXPECT_EQ(differ, 0u) << what << ": first at " << first % SCREEN_W << ","
                              << first / SCREEN_W;

        // Against the bare background: drawn somewhere, or (off screen) nowhere.
        PathCase none = c;
        none.q.w = 0;
        const std::vector<uint32_t> background = DrawOverNoise(none, format, linear, false);
        size_t drawn = 0;
        for (size_t i = 0; i < general.size(); ++i) drawn += general[i] != background[i];
        if (c.offScreen)
          EXPECT_EQ(drawn, 0u) << what;
        else
          EXPECT_GT(drawn, 10u) << what;
      }
    }
  }
}

TEST(RasterPaths, VertexColoursBlendAcrossAQuadAsWorkedOut) {
  // Red at the left corners, blue at the right ones, over a white texel: pixel x of the 8
  // across shows red 255 (8 - x) / 8 and blue 255 x / 8, rounded to nearest (halves up).
  // Red at the top and blue at the bottom the same by rows: the first triangle's first two
  // corners then share a colour and its third does not.
  const uint32_t red[8] = {255, 223, 191, 159, 128, 96, 64, 32};
  const uint32_t blue[8] = {0, 32, 64, 96, 128, 159, 191, 223};
  for (bool down : {false, true}) {
    Rig rig(16, 12);
    Texture* white = rig.MakeTexture(1, 1, {0xFFFFFFFFu});
    rig.Clear(0xFF000000u);
    rig.Begin();
    GraphicsDevice* d = rig.device();
    rig.PrepareSprites(white);
    std::array<Vtx, 6> v = Vertices({0, 0, 8, 8, 0, 0, 1, 1}, 1, 1);
    for (Vtx& corner : v)
      corner.diffuse = (down ? corner.y : corner.x) == 0 ? 0xFFFF0000u : 0xFF0000FFu;
    ASSERT_EQ(d->DrawTriangleList(2, v.data(), sizeof(Vtx)), RESULT_OK);
    rig.End();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int k = down ? y : x;
        ASSERT_EQ(rig.At(x, y), 0xFF000000u | red[k] << 16 | blue[k])
            << (down ? "down" : "across") << ", pixel " << x << "," << y;
      }
    }
  }
}

TEST(RasterPaths, BilinearFilterWeighsBothAxesAsWorkedOut) {
  // A 2x2 texture: red grows to the right, green downwards, blue only in the last texel.
  // Stretched over 8x16 pixels, pixel centre (x, y) samples (x / 4, y / 8) texels; less
  // half a texel, the weights of the second column are 0 0 0 64 128 192 256 256 (in 1/256),
  // of the second row 0 0 0 0 0 32 64 96 128 160 192 224 256 256 256 256. A channel is
  // 255 times the weights, rounded: red by column, green by row, blue their product.
  const std::vector<uint32_t> texels = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu};
  const uint32_t red[8] = {0, 0, 0, 64, 128, 191, 255, 255};
  const uint32_t green[16] = {0, 0, 0, 0, 0, 32, 64, 96, 128, 159, 191, 223, 255, 255, 255, 255};
  const uint32_t blue[16][8] = {
      {0, 0, 0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},          {0, 0, 0, 8, 16, 24, 32, 32},
      {0, 0, 0, 16, 32, 48, 64, 64},     {0, 0, 0, 24, 48, 72, 96, 96},
      {0, 0, 0, 32, 64, 96, 128, 128},   {0, 0, 0, 40, 80, 120, 159, 159},
      {0, 0, 0, 48, 96, 143, 191, 191},  {0, 0, 0, 56, 112, 167, 223, 223},
      {0, 0, 0, 64, 128, 191, 255, 255}, {0, 0, 0, 64, 128, 191, 255, 255},
      {0, 0, 0, 64, 128, 191, 255, 255}, {0, 0, 0, 64, 128, 191, 255, 255},
  };
  for (bool fast : {true, false}) {
    Rig rig(16, 20);
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(2, 2, texels);
    rig.Clear(0xFF000000u);
    rig.Begin();
    rig.Draw(t, {0, 0, 8, 16, 0, 0, 2, 2}, false, true);
    rig.End();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        uint32_t expected = 0xFF000000u | red[x] << 16 | green[y] << 8 | blue[y][x];
        ASSERT_EQ(rig.At(x, y), expected) << std::hex << (fast ? "fast path" : "triangle path")
                                          << std::dec << " pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
