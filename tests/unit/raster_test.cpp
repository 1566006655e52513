#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/raster_span.h"
#include "raster_test_support.h"

namespace {

using namespace rastertest;

TEST(RasterDevice, WhiteTexelTakesExactlyTheTint) {
  const uint32_t tints[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0xFFFE0180u, 0xFF7F7F7Fu};
  for (bool fast : {true, false}) {
    for (uint32_t tint : tints) {
      Rig rig;
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, WHITE);
      rig.Clear(0xFF336699u);
      rig.Begin();
      rig.Draw(t, {4, 4, 10, 6, 0, 0, 1, 1, tint});
      rig.End();
      for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 14; ++x)
          ASSERT_EQ(rig.At(x, y), tint) << std::hex << tint << " at " << x << "," << y;
      EXPECT_EQ(rig.At(3, 4), 0xFF336699u);
      EXPECT_EQ(rig.At(14, 9), 0xFF336699u);
      EXPECT_EQ(rig.At(4, 10), 0xFF336699u);
    }
  }
}

TEST(RasterDevice, AlphaBlendFollowsTheFormula) {
  struct Case {
    uint32_t background, texel, tint;
  };
  const Case cases[] = {
      {0xFF000000u, 0xFFFFFFFFu, 0x80FFFFFFu}, {0xFFFFFFFFu, 0xFF000000u, 0x80FFFFFFu},
      {0xFF204060u, 0xFFFFFFFFu, 0x80C08040u}, {0xFF10F080u, 0x80FFFFFFu, 0xFF3070F0u},
      {0xFF808080u, 0x40FF0000u, 0xC0FFFFFFu}, {0xFF0000FFu, 0xFF00FF00u, 0x01FFFFFFu},
  };
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig;
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, {c.texel});
      rig.Clear(c.background);
      rig.Begin();
      rig.Draw(t, {0, 0, 8, 8, 0, 0, 1, 1, c.tint});
      rig.End();
      uint32_t got = rig.At(3, 3);
      double a = (Ch(c.texel, 24) / 255.0) * (Ch(c.tint, 24) / 255.0);
      for (int shift : {0, 8, 16}) {
        double s = (Ch(c.texel, shift) / 255.0) * (Ch(c.tint, shift) / 255.0);
        double expected = 255.0 * (s * a + Ch(c.background, shift) / 255.0 * (1 - a));
        EXPECT_NEAR(static_cast<double>(Ch(got, shift)), expected, 1.0)
            << std::hex << c.background << " " << c.texel << " " << c.tint << " channel "
            << std::dec << shift;
      }
      EXPECT_EQ(got >> 24, 0xFFu);
    }
  }
}

TEST(RasterDevice, AdditiveAddsAndSaturates) {
  struct Case {
    uint32_t background, tint, expected;
  };
  const Case cases[] = {
      {0xFF102030u, 0xFF010203u, 0xFF112233u},
      {0xFFC86432u, 0xFF646464u, 0xFFFFC896u},  // red saturates
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {0xFF80FF00u, 0x00808080u, 0xFFFFFF80u},  // alpha plays no part in ONE/ONE
      {0xFF123456u, 0xFF000000u, 0xFF123456u},
  };
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig;
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, WHITE);
      rig.Clear(c.background);
      rig.Begin();
      rig.Draw(t, {2, 2, 9, 5, 0, 0, 1, 1, c.tint}, true);
      rig.End();
      EXPECT_EQ(rig.At(5, 4), c.expected) << std::hex << c.background << " + " << c.tint;
    }
  }
}

TEST(RasterDevice, PointSampledScaledSpriteMapsEveryTexelToAFullBlock) {
  struct Case {
    float x, y;
    int scale;
    bool mirror;
  };
  const Case cases[] = {{10, 6, 2, false}, {0, 0, 2, false}, {3, 5, 4, false},
                        {7, 1, 1, false},  {10, 6, 2, true}, {20, 4, 3, false}};
  const uint32_t texW = 8, texH = 4;
  const std::vector<uint32_t> texels = Numbered(texW, texH);
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig(64, 48);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(texW, texH, texels);
      rig.Clear(0xFF000000u);
      rig.Begin();
      float w = static_cast<float>(texW * c.scale), h = static_cast<float>(texH * c.scale);
      // A mirrored sprite keeps its source's left edge at the right.
      Quad q = c.mirror ? Quad{c.x + w, c.y, -w, h, 0, 0, texW, texH}
                        : Quad{c.x, c.y, w, h, 0, 0, texW, texH};
      rig.Draw(t, q);
      rig.End();
      for (int y = -1; y <= int(h); ++y) {
        for (int x = -1; x <= int(w); ++x) {
          int px = int(c.x) + x, py = int(c.y) + y;
          if (px < 0 || py < 0) continue;
          uint32_t expected = 0xFF000000u;
          if (x >= 0 && y >= 0 && x < int(w) && y < int(h)) {
            int tx = x / c.scale, ty = y / c.scale;
            // Mirrored, pixel centre x samples texel coordinate (w - x) / scale: the sample
            // points sit on texel boundaries and the clamp takes the edge texel.
            if (c.mirror) tx = std::min(int(texW) - 1, (int(w) - x) / c.scale);
            expected = texels[size_t(ty) * texW + size_t(tx)];
          }
          ASSERT_EQ(rig.At(px, py), expected)
              << "fast " << fast << " case " << c.x << "," << c.y << " scale " << c.scale
              << " mirror " << c.mirror << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(RasterDevice, ColourKeyedTexelLeavesTheBackground) {
  // Transparent black is what colour keying leaves; tinted, additive or not, it changes nothing.
  const std::vector<uint32_t> texels = {0xFFFF0000u, 0x00000000u, 0x00000000u, 0xFF00FF00u};
  for (bool fast : {true, false}) {
    for (bool additive : {false, true}) {
      Rig rig;
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(2, 2, texels);
      rig.Clear(0xFF405060u);
      rig.Begin();
      rig.Draw(t, {0, 0, 4, 4, 0, 0, 2, 2, 0xFFC0C0C0u}, additive);
      rig.End();
      EXPECT_EQ(rig.At(2, 0), 0xFF405060u);
      EXPECT_EQ(rig.At(3, 1), 0xFF405060u);
      EXPECT_EQ(rig.At(0, 3), 0xFF405060u);
      EXPECT_NE(rig.At(0, 0), 0xFF405060u);
      EXPECT_NE(rig.At(3, 3), 0xFF405060u);
    }
  }
}

TEST(RasterDevice, LaterQuadIsOnTopWhateverItsDepth) {
  for (bool fast : {true, false}) {
    Rig rig;
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(1, 1, WHITE);
    rig.Clear(0);
    rig.Begin();
    // Both quads carry the renderer's depths (-100 top, 0 bottom); a depth test would
    // keep parts of the first.
    rig.Draw(t, {0, 0, 20, 20, 0, 0, 1, 1, 0xFFFF0000u});
    rig.Draw(t, {5, 5, 20, 20, 0, 0, 1, 1, 0xFF0000FFu, 0.3f});
    rig.Draw(t, {10, 10, 20, 20, 0, 0, 1, 1, 0xFF00FF00u});
    rig.End();
    EXPECT_EQ(rig.At(2, 2), 0xFFFF0000u);
    EXPECT_EQ(rig.At(15, 15), 0xFF00FF00u);
    EXPECT_EQ(rig.At(11, 11), 0xFF00FF00u);
    EXPECT_EQ(rig.At(29, 29), 0xFF00FF00u);
  }
}

TEST(RasterDevice, AbuttingTilesNeitherOverlapNorLeaveGaps) {
  // Half-transparent white over black: one blend gives 128, two would give 192, none 0.
  struct Case {
    float origin, size;
    float angle;
  };
  const Case cases[] = {{0, 8, 0},         {0.5f, 7.25f, 0}, {1.3f, 5.6f, 0},
                        {-3.75f, 9.5f, 0}, {2, 8, 0.4f},     {0.7f, 6.3f, -1.1f}};
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig(64, 48);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, WHITE);
      rig.Clear(0xFF000000u);
      rig.Begin();
      // Rotated tiles are built from shared corner positions so that neighbours meet exactly.
      const double cs = std::cos(static_cast<double>(c.angle)),
                   sn = std::sin(static_cast<double>(c.angle));
      auto corner = [&](int i, int j) {
        double dx = i * static_cast<double>(c.size), dy = j * static_cast<double>(c.size);
        return std::array<float, 2>{static_cast<float>(c.origin + 20 + cs * dx + sn * dy - 20 * cs),
                                    static_cast<float>(c.origin + 4 - sn * dx + cs * dy)};
      };
      for (int j = -6; j < 14; ++j) {
        for (int i = -6; i < 14; ++i) {
          std::array<float, 2> p[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1),
                                       corner(i, j + 1)};
          Vtx v[4];
          for (int k = 0; k < 4; ++k) v[k] = {p[k][0], p[k][1], 0, 1, 0x80FFFFFFu, 0, 0, 0};
          Vtx list[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
          rig.device()->SetRenderState(RenderState::AlphaBlendEnable, 1);
          rig.device()->SetRenderState(RenderState::SrcBlend, BLEND_SRC_ALPHA);
          rig.device()->SetRenderState(RenderState::DestBlend, BLEND_INV_SRC_ALPHA);
          rig.device()->SetTexture(0, t);
          rig.device()->SetVertexFormat(FVF_SPRITE);
          rig.device()->DrawTriangleList(2, list, sizeof(Vtx));
        }
      }
      rig.End();
      // The middle of the screen lies well inside the tiled area for every case.
      for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x)
          ASSERT_EQ(rig.At(x, y), 0xFF808080u)
              << "fast " << fast << " origin " << c.origin << " size " << c.size << " angle "
              << c.angle << " pixel " << x << "," << y;
    }
  }
}

TEST(RasterDevice, RotatedQuadCoversTheExpectedPixels) {
  struct Case {
    Quad q;
  };
  const Case cases[] = {
      {{20, 10, 16, 16, 0, 0, 1, 1, 0xFFFFFFFFu, 0.5235988f}},  // the pouring can's angle
      {{10, 15, 30, 12, 0, 0, 1, 1, 0xFFFFFFFFu, 1.0f}},
      {{15, 15, 20, 20, 0, 0, 1, 1, 0xFFFFFFFFu, -2.5f}},
      {{18.3f, 9.7f, 11.1f, 23.4f, 0, 0, 1, 1, 0xFFFFFFFFu, 0.05f}},
  };
  for (const Case& c : cases) {
    Rig rig(64, 48);
    Texture* t = rig.MakeTexture(1, 1, WHITE);
    rig.Clear(0xFF000000u);
    rig.Begin();
    rig.Draw(t, c.q);
    rig.End();
    std::array<Vtx, 6> v = Vertices(c.q, 1, 1);
    int checked = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        int side = Side(v, x, y, 0.01);
        if (side == 0) continue;
        ++checked;
        ASSERT_EQ(rig.At(x, y), side > 0 ? 0xFFFFFFFFu : 0xFF000000u)
            << "angle " << c.q.angle << " pixel " << x << "," << y;
      }
    }
    EXPECT_GT(checked, 64 * 48 - 200);
    // The corners themselves: a pixel just inside each one is drawn, just outside is not.
    double cx = (v[0].x + v[2].x) / 2, cy = (v[0].y + v[2].y) / 2;
    for (int k : {0, 1, 2, 5}) {
      double dx = cx - v[k].x, dy = cy - v[k].y, len = std::hypot(dx, dy);
      int ix = int(std::lround(v[k].x + 2.5 * dx / len)),
          iy = int(std::lround(v[k].y + 2.5 * dy / len));
      int ox = int(std::lround(v[k].x - 1.5 * dx / len)),
          oy = int(std::lround(v[k].y - 1.5 * dy / len));
      EXPECT_EQ(rig.At(ix, iy), 0xFFFFFFFFu) << "inside corner " << k;
      EXPECT_EQ(rig.At(ox, oy), 0xFF000000u) << "outside corner " << k;
    }
  }
}

// The two paths draw the same pixels, so only the count shows which one a quad took: sprites,
// scaled, mirrored or clipped, are rectangles; turned ones and any with the fast path off are not.
TEST(RasterDevice, AxisAlignedSpritesTakeTheRectanglePath) {
  struct Case {
    Quad q;
    bool fast;
    uint64_t rectangles;
  };
  const Case cases[] = {
      {{4, 4, 16, 16, 0, 0, 4, 4, 0xFFFFFFFFu}, true, 1},
      {{-6, 30, 24, 24, 0, 0, 4, 4, 0x80FF8040u}, true, 1},  // clipped, tinted
      {{20, 10, 16, 16, 0, 0, 4, 4, 0xFFFFFFFFu, 0.5235988f}, true, 0},
      {{4, 4, 16, 16, 0, 0, 4, 4, 0xFFFFFFFFu}, false, 0},
  };
  for (const Case& c : cases) {
    Rig rig(64, 48);
    SetRasterFastPath(rig.device(), c.fast);
    Texture* t = rig.MakeTexture(4, 4, Numbered(4, 4));
    rig.Begin();
    rig.Draw(t, c.q);
    rig.End();
    EXPECT_EQ(platform::raster::RasterRectangleCount(rig.device()), c.rectangles)
        << "quad at " << c.q.x << "," << c.q.y << " angle " << c.q.angle << " fast " << c.fast;
  }
}

// Only a pair of triangles repeating corners 0 and 2 of the first is taken for a rectangle: a
// lone triangle before it, and a quad split along its other diagonal after it, are drawn as
// triangles, and all three as the triangle path draws them. The lone triangle draws the clear
// left pending, which the opaque sprite after it in the same call must not draw again.
TEST(RasterDevice, TrianglesThatDoNotPairAsASpriteQuadAreDrawnOneByOne) {
  const std::array<Vtx, 6> lone = Vertices({2, 2, 16, 16, 0, 0, 4, 4}, 4, 4),
                           sprite = Vertices({24, 4, 16, 16, 0, 0, 4, 4, 0xFF80C0FFu}, 4, 4),
                           other = Vertices({8, 26, 32, 16, 0, 0, 4, 4}, 4, 4);
  // Corners 0-3 of a quad are v[0], v[1], v[2], v[5].
  const std::vector<Vtx> list = {lone[0],   lone[1],   lone[2],   sprite[0], sprite[1],
                                 sprite[2], sprite[3], sprite[4], sprite[5], other[0],
                                 other[1],  other[5],  other[1],  other[2],  other[5]};
  std::vector<uint32_t> pixels[2];
  for (bool fast : {false, true}) {
    Rig rig(48, 48);
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(4, 4, Numbered(4, 4));
    rig.Clear(0xFF204060u);
    rig.Begin();
    GraphicsDevice* d = rig.device();
    rig.PrepareSprites(t);
    ASSERT_EQ(d->DrawTriangleList(5, list.data(), sizeof(Vtx)), RESULT_OK);
    rig.End();
    EXPECT_EQ(platform::raster::RasterRectangleCount(d), fast ? 1u : 0u);
    pixels[fast] = rig.Pixels();
  }
  size_t differ = 0, drawn = 0;
  for (size_t i = 0; i < pixels[0].size(); ++i) {
    differ += pixels[0][i] != pixels[1][i];
    drawn += pixels[0][i] != 0xFF204060u;
  }
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(drawn, 16u * 16 / 2 + 16 * 16 + 32 * 16 - 64);
}

// The pixels of one quad drawn over a plain background by the fast path or the general one.
std::vector<uint32_t> DrawOnePath(uint32_t w, uint32_t h, PixelFormat format,
                                  const std::vector<uint32_t>& texels, const Quad& q, bool additive,
                                  bool linear, bool fast) {
  Rig rig(w, h, format);
  SetRasterFastPath(rig.device(), fast);
  Texture* t = rig.MakeTexture(16, 16, texels);
  rig.Clear(0xFF306090u);
  rig.Begin();
  rig.Draw(t, q, additive, linear);
  rig.End();
  return rig.Pixels();
}

TEST(RasterDevice, RowsWiderThanAPieceAgreeOnBothPaths) {
  // The triangle path blends sprite rows a piece of 64 pixels at a time.
  std::vector<uint32_t> texels = Numbered(16, 16);
  for (size_t i = 0; i < texels.size(); i += 3) texels[i] &= 0x7FFFFFFFu;
  const Quad q = {3, 1, 190, 6, 1, 2, 13, 5, 0xE0FFC080u};
  const std::vector<uint32_t> general =
      DrawOnePath(200, 8, PixelFormat::X8R8G8B8, texels, q, false, false, false);
  EXPECT_EQ(general, DrawOnePath(200, 8, PixelFormat::X8R8G8B8, texels, q, false, false, true));
  EXPECT_NE(general[200 * 4 + 190], 0xFF306090u);  // drawn to the far end
}

TEST(RasterDevice, FastAndGeneralPathsAgreePixelForPixel) {
  struct Case {
    Quad q;
    bool additive;
  };
  const Case cases[] = {
      {{4, 4, 32, 32, 0, 0, 16, 16, 0xFFFFFFFFu}, false},
      {{3.5f, 2.25f, 27.3f, 19.9f, 1, 2, 13, 11, 0xC0FF8040u}, false},
      {{40, 30, -24, 14, 0, 0, 16, 16, 0xFF80FFFFu}, false},  // mirrored
      {{10, 40, 20, -30, 2, 3, 12, 10, 0x80FFFFFFu}, true},   // flipped, additive
      {{-5, -7, 50, 40, 0, 0, 16, 16, 0xFFFFFFFFu}, false},   // clipped at the edges
      {{5, 5, 7, 5, 0, 0, 16, 16, 0xFFFFFFFFu}, false},       // minified
      {{2, 2, 60, 44, -4, -4, 24, 24, 0xFFFFFFFFu}, false},   // beyond the edges: clamped
      {{8, 4, 32, 32, 4, 4, 8, 8, 0xC080FF40u}, false},       // four pixels a texel
      {{3, 1, 48, 44, 2, 0, 12, 11, 0xFFFFFFFFu}, false},     // four pixels a texel, untinted
      {{5, 7, 24, 20, 1, 1, 12, 10, 0xFF4080C0u}, true},      // two pixels a texel, additive
      {{6, 3, 14, 10, 1, 2, 7, 5, 0xE0FFC080u}, false},       // two pixels a texel, odd count
      {{8, 40, 32, -32, 0, 0, 16, 16, 0xFFFFFFFFu}, false},   // flipped, two pixels a texel
      {{4, 46, 48, -40, 2, 1, 12, 10, 0xC0FF8040u}, false},   // flipped, four pixels a texel
      {{3, 2, 40, 44, 4, -2, 10, 11, 0xFFFFFFFFu}, false},  // four a texel, rows above the texture
      {{3, 2, 40, 44, 4, -1, 10, 11, 0xFFFFFFFFu}, false},  // four a texel, one row above it
      {{5, 6, 16, 20, 2, 1, 10, 8, 0xFFFFFFFFu}, false},    // 1.6 a texel: exact, no power of two
      {{3, 2, 40, 44, 4, 6, 10, 11, 0xFFFFFFFFu}, false},   // four a texel, one row below it
      {{6, 47, 32, -44, 0, 5, 8, 14, 0xFF80C0FFu}, false},  // flipped, rows beyond the texture
      {{4, 10.5f, 32, 32, 0, 0, 16, 16, 0xFFFFFFFFu}, false},  // two a texel, rows start mid-texel
      {{9, 40.25f, 16, -32, 3, 0, 4, 8, 0xFFFFFFFFu}, false},  // flipped, four a texel, mid-texel
      // Two a texel but for 2/65536 of a texel across the row, starting just short of a texel's
      // middle: the pixels drift into the next texel before the row ends.
      {{0, 4, 16, 8, 163839 / 65536.0f, 1, 8 + 2 / 65536.0f, 4, 0xFFFFFFFFu}, false},
  };
  const std::vector<uint32_t> texels = [] {
    std::vector<uint32_t> t = Numbered(16, 16);
    for (size_t i = 0; i < t.size(); i += 3) t[i] &= 0x7FFFFFFFu;  // some half transparency
    for (size_t i = 0; i < t.size(); i += 7) t[i] = 0;             // some keyed texels
    return t;
  }();
  for (PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5}) {
    const uint32_t background = [&] {
      Rig rig(64, 48, format);
      rig.Clear(0xFF306090u);
      return rig.At(0, 0);
    }();
    for (const Case& c : cases) {
      for (bool linear : {false, true}) {
        std::vector<uint32_t> result[2];
        for (bool fast : {false, true})
          result[fast] = DrawOnePath(64, 48, format, texels, c.q, c.additive, linear, fast);
        ASSERT_EQ(result[0].size(), result[1].size());
        size_t differ = 0, drawn = 0;
        for (size_t i = 0; i < result[0].size(); ++i) {
          differ += result[0][i] != result[1][i];
          drawn += result[1][i] != background;
        }
        EXPECT_EQ(differ, 0u) << "case " << c.q.x << "," << c.q.y << " linear " << linear
                              << " format " << static_cast<int>(format);
        EXPECT_GT(drawn, 10u);
      }
    }
  }
}

// Texture coordinates from one texture side before the texture to two beyond it both ways, one
// texel a pixel: wrapping repeats the texels, mirroring reflects every other repeat, clamping holds
// the edge texels. The same on both paths.
TEST(RasterDevice, AddressModesRepeatMirrorOrClampTheTexelsBeyondTheTexture) {
  constexpr int SIDE = 16, SPAN = 3 * SIDE;
  constexpr uint32_t ADDRESS_MIRROR = 2;  // as the device takes it: the seam does not name it
  const std::vector<uint32_t> texels = Numbered(SIDE, SIDE);
  struct Mode {
    uint32_t address;
    int (*texel)(int);  // the texel column or row shown at texel coordinate s or t
  };
  const Mode modes[] = {
      {TADDRESS_WRAP, [](int s) { return ((s % SIDE) + SIDE) % SIDE; }},
      {ADDRESS_MIRROR,
       [](int s) {
         const int k = ((s % (2 * SIDE)) + 2 * SIDE) % (2 * SIDE);
         return k < SIDE ? k : 2 * SIDE - 1 - k;
       }},
      {TADDRESS_CLAMP, [](int s) { return std::clamp(s, 0, SIDE - 1); }},
  };
  for (const Mode& u : modes) {
    for (const Mode& v : modes) {
      for (bool fast : {true, false}) {
        Rig rig(SPAN, SPAN);
        Texture* t = rig.MakeTexture(SIDE, SIDE, texels);
        rig.Begin();
        SetRasterFastPath(rig.device(), fast);
        rig.device()->SetTextureStageState(0, TextureStageState::AddressU, u.address);
        rig.device()->SetTextureStageState(0, TextureStageState::AddressV, v.address);
        rig.Draw(t, {0, 0, SPAN, SPAN, -SIDE, -SIDE, SPAN, SPAN});
        rig.End();
        for (int y = 0; y < SPAN; ++y)
          for (int x = 0; x < SPAN; ++x)
            ASSERT_EQ(rig.At(x, y),
                      texels[size_t(v.texel(y - SIDE)) * SIDE + size_t(u.texel(x - SIDE))])
                << "address " << u.address << "," << v.address << " fast " << fast << " pixel " << x
                << "," << y;
      }
    }
  }
}

// A frame of every kind of rectangle the fast path knows, drawn with each set of span kernels
// the build and the machine have: all must give the portable kernels' pixels exactly.
TEST(RasterDevice, EveryKernelSetDrawsTheSamePixels) {
  struct Case {
    Quad q;
    bool additive, linear;
  };
  const Case cases[] = {
      {{0, 0, 96, 64, 0, 0, 16, 16, 0xFF8090A0u}, false, false},    // background, opaque texels
      {{3, 2, 16, 16, 0, 0, 16, 16, 0xFFFFFFFFu}, false, false},    // one pixel a texel, untinted
      {{20, 1, 32, 32, 0, 0, 16, 16, 0xFF40C080u}, false, false},   // two
      {{50, 4, 36, 30, 2, 1, 12, 10, 0xFFFFFFFFu}, false, false},   // three
      {{1, 20, 64, 40, 0, 3, 16, 10, 0xC0FF8040u}, false, false},   // four, translucent tint
      {{60, 30, 48, 40, 4, 4, 6, 5, 0xFFFFFFFFu}, false, false},    // eight, clipped
      {{70, 2, -20, 30, 1, 0, 10, 15, 0xFF80FFFFu}, false, false},  // mirrored
      {{5.5f, 33.25f, 27.3f, 19.9f, 1, 2, 13, 11, 0xE0FFC080u}, false, false},
      {{40, 40, 9, 7, 0, 0, 16, 16, 0xFFFFFFFFu}, false, false},   // minified
      {{10, 10, 40, 24, 2, 2, 10, 6, 0xFF4080C0u}, true, false},   // additive, four a texel
      {{30, 20, 30, 30, 0, 0, 16, 16, 0x80FFFFFFu}, false, true},  // bilinear
  };
  const std::vector<uint32_t> texels = [] {
    std::vector<uint32_t> t = Numbered(16, 16);
    for (size_t i = 0; i < t.size(); i += 3) t[i] &= 0x7FFFFFFFu;  // some half transparency
    for (size_t i = 0; i < t.size(); i += 5) t[i] = 0;             // some keyed texels
    return t;
  }();
  const raster::SpanKernels saved = raster::CurrentSpanKernels();
  for (PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
    std::vector<uint32_t> reference;
    for (raster::SpanKernels kernels :
         {raster::SpanKernels::Portable, raster::SpanKernels::Sse2, raster::SpanKernels::Avx2}) {
      if (!raster::UseSpanKernels(kernels)) continue;
      Rig rig(96, 64, format);
      Texture* t = rig.MakeTexture(16, 16, texels);
      rig.Clear(0xFF306090u);
      const std::vector<uint32_t> cleared = rig.Pixels();
      rig.Begin();
      for (const Case& c : cases) rig.Draw(t, c.q, c.additive, c.linear);
      rig.End();
      std::vector<uint32_t> pixels = rig.Pixels();
      if (reference.empty()) {
        size_t drawn = 0;
        for (size_t i = 0; i < pixels.size(); ++i) drawn += pixels[i] != cleared[i];
        EXPECT_GT(drawn, pixels.size() / 2);
        reference = std::move(pixels);
        continue;
      }
      size_t differ = 0;
      for (size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != reference[i];
      EXPECT_EQ(differ, 0u) << "kernels " << static_cast<int>(kernels) << " format "
                            << static_cast<int>(format);
    }
  }
  raster::UseSpanKernels(saved);
}

TEST(RasterDevice, BilinearFilterBlendsNeighbouringTexels) {
  // Black and white texels stretched over 16 pixels: pixel centre x samples texel
  // coordinate x/8; texel centres at 0.5 and 1.5, clamped beyond.
  const std::vector<uint32_t> texels = {0xFF000000u, 0xFFFFFFFFu};
  for (bool fast : {true, false}) {
    Rig rig(32, 8);
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(2, 1, texels);
    rig.Clear(0xFF000000u);
    rig.Begin();
    rig.Draw(t, {0, 0, 16, 4, 0, 0, 2, 1}, false, true);
    rig.End();
    for (int x = 0; x < 16; ++x) {
      double coord = x / 8.0 - 0.5;
      double weight = std::clamp(coord, 0.0, 1.0);
      EXPECT_NEAR(static_cast<double>(Ch(rig.At(x, 1), 0)), 255 * weight, 1.0)
          << "fast " << fast << " x " << x;
    }
  }
}

TEST(RasterDevice, TextureStageOperationsTakeEffect) {
  struct Case {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, expected;
  };
  const uint32_t texel = 0xFF804020u, tint = 0xFF808080u;
  const Case cases[] = {
      {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, 0xFF402010u},
      {TOP_SELECT_ARG1, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, 0xFF804020u},
      {TOP_SELECT_ARG1, TA_DIFFUSE, TA_TEXTURE, TOP_MODULATE, 0xFF808080u},
      {TOP_DISABLE, TA_TEXTURE, TA_DIFFUSE, TOP_DISABLE, 0xFF808080u},
  };
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      Rig rig;
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, {texel});
      rig.Clear(0xFF000000u);
      rig.Begin();
      rig.device()->SetTextureStageState(0, TextureStageState::ColorOp, c.colorOp);
      rig.device()->SetTextureStageState(0, TextureStageState::ColorArg1, c.colorArg1);
      rig.device()->SetTextureStageState(0, TextureStageState::ColorArg2, c.colorArg2);
      rig.device()->SetTextureStageState(0, TextureStageState::AlphaOp, c.alphaOp);
      rig.Draw(t, {0, 0, 8, 8, 0, 0, 1, 1, tint});
      rig.End();
      EXPECT_EQ(rig.At(4, 4), c.expected) << "op " << c.colorOp << " arg1 " << c.colorArg1;
    }
  }
}

TEST(RasterDevice, BlendingOffReplacesThePixel) {
  for (bool fast : {true, false}) {
    Rig rig;
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(1, 1, {0x20FF8040u});
    rig.Clear(0xFF00FF00u);
    rig.Begin();
    rig.device()->SetRenderState(RenderState::AlphaBlendEnable, 0);
    rig.device()->SetTexture(0, t);
    rig.device()->SetVertexFormat(FVF_SPRITE);
    std::array<Vtx, 6> v = Vertices({0, 0, 8, 8, 0, 0, 1, 1}, 1, 1);
    rig.device()->DrawTriangleList(2, v.data(), sizeof(Vtx));
    rig.End();
    EXPECT_EQ(rig.At(3, 3), 0xFFFF8040u);
  }
}

// What a back buffer of rBits/gBits/bBits per channel keeps, widened again by repeating the
// top bits into the low ones.
uint32_t Expand(uint32_t argb, int rBits, int gBits, int bBits) {
  auto channel = [&](int shift, int bits) {
    uint32_t v = Ch(argb, shift) >> (8 - bits);
    uint32_t wide = v << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) wide |= v << (8 - bits) >> filled;
    return wide & 0xFF;
  };
  return 0xFF000000u | channel(16, rBits) << 16 | channel(8, gBits) << 8 | channel(0, bBits);
}
uint32_t Expand565(uint32_t argb) { return Expand(argb, 5, 6, 5); }

TEST(RasterDevice, SixteenAndFifteenBitBackBuffersQuantiseEveryPixel) {
  struct Case {
    PixelFormat format;
    int rBits, gBits, bBits;
  };
  const Case cases[] = {
      {PixelFormat::R5G6B5, 5, 6, 5},   {PixelFormat::X1R5G5B5, 5, 5, 5},
      {PixelFormat::A1R5G5B5, 5, 5, 5}, {PixelFormat::X8R8G8B8, 8, 8, 8},  // keeps every bit
      {PixelFormat::A8R8G8B8, 8, 8, 8},
  };
  // By hand: 0x123456 keeps 0x10 0x34 0x50 in 5/6/5 (0x10 0x30 0x50 in 5/5/5), widened to
  // 0x10 0x34 0x52 (0x10 0x31 0x52).
  EXPECT_EQ(Expand(0xFF123456u, 5, 6, 5), 0xFF103452u);
  EXPECT_EQ(Expand(0xFF123456u, 5, 5, 5), 0xFF103152u);
  const uint32_t colours[] = {0xFF123456u, 0x00FFFFFFu, 0xFF070307u, 0xFF080408u,
                              0xFFF8FCF8u, 0xFF7F7F7Fu, 0xFF0C0C0Cu};
  for (const Case& c : cases) {
    auto expand = [&](uint32_t argb) { return Expand(argb, c.rBits, c.gBits, c.bBits); };
    const int format = static_cast<int>(c.format);
    for (uint32_t colour : colours) {
      Rig rig(16, 16, c.format);
      rig.Clear(colour);
      EXPECT_EQ(rig.At(5, 5), expand(colour))
          << std::hex << colour << " format " << std::dec << format;
    }
    // Blending reads the stored colour and stores the quantised result again, on both paths.
    for (bool fast : {true, false}) {
      Rig rig(16, 16, c.format);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(1, 1, WHITE);
      rig.Clear(0xFF336699u);
      rig.Begin();
      rig.Draw(t, {0, 0, 16, 16, 0, 0, 1, 1, 0x80FF0000u});
      rig.Draw(t, {0, 0, 8, 16, 0, 0, 1, 1, 0xFF0C0C0Cu}, true);
      rig.End();
      // Over: 0x80 of red over the stored background; then plus 0x0C0C0C on the left half.
      uint32_t bg = expand(0xFF336699u);
      uint32_t over = 0xFF000000u | (Ch(bg, 16) + ((0xFF - Ch(bg, 16)) * 0x80 + 127) / 255) << 16 |
                      (Ch(bg, 8) * 0x7F + 127) / 255 << 8 | (Ch(bg, 0) * 0x7F + 127) / 255;
      uint32_t blended = rig.At(12, 3), added = rig.At(3, 3);
      EXPECT_EQ(blended, expand(blended)) << "format " << format << " fast " << fast;
      EXPECT_EQ(added, expand(added)) << "format " << format << " fast " << fast;
      for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(double(Ch(blended, shift)), double(Ch(over, shift)), c.rBits == 8 ? 1.0 : 8.0)
            << "format " << format << " channel " << shift;
        EXPECT_EQ(Ch(added, shift),
                  Ch(expand(std::min(0xFFu, Ch(blended, shift) + 0x0Cu) << shift), shift))
            << "format " << format << " channel " << shift;
      }
    }
  }
}

TEST(RasterDevice, FrameBracketSetsTheFrameStateAndRestoresTheOldOne) {
  Rig rig;
  GraphicsDevice* d = rig.device();
  d->SetRenderState(RenderState::ZEnable, 1);
  d->SetRenderState(RenderState::CullMode, CULL_CW);
  d->SetRenderState(RenderState::AlphaBlendEnable, 0);
  d->SetTextureStageState(0, TextureStageState::AddressU, TADDRESS_WRAP);
  d->SetTextureStageState(0, TextureStageState::AddressV, TADDRESS_WRAP);
  d->SetTextureStageState(0, TextureStageState::ColorOp, TOP_SELECT_ARG1);
  d->SetTextureStageState(0, TextureStageState::ColorArg1, TA_DIFFUSE);
  d->SetTextureStageState(0, TextureStageState::ColorArg2, TA_TEXTURE);
  d->SetTextureStageState(0, TextureStageState::AlphaOp, TOP_SELECT_ARG1);
  d->SetTextureStageState(0, TextureStageState::AlphaArg1, TA_DIFFUSE);
  d->SetTextureStageState(1, TextureStageState::ColorOp, TOP_MODULATE);
  d->SetTextureStageState(1, TextureStageState::AlphaOp, TOP_MODULATE);
  d->SetTextureStageState(0, TextureStageState::MagFilter, TEXF_LINEAR);

  struct Expect {
    RenderState state;
    uint32_t inside, after;
  };
  const Expect render[] = {{RenderState::ZEnable, 0, 1},
                           {RenderState::CullMode, CULL_NONE, CULL_CW},
                           {RenderState::AlphaBlendEnable, 1, 0}};
  struct ExpectStage {
    uint32_t stage;
    TextureStageState state;
    uint32_t inside, after;
  };
  const ExpectStage stages[] = {
      {0, TextureStageState::AddressU, TADDRESS_CLAMP, TADDRESS_WRAP},
      {0, TextureStageState::AddressV, TADDRESS_CLAMP, TADDRESS_WRAP},
      {0, TextureStageState::ColorOp, TOP_MODULATE, TOP_SELECT_ARG1},
      {0, TextureStageState::ColorArg1, TA_TEXTURE, TA_DIFFUSE},
      {0, TextureStageState::ColorArg2, TA_DIFFUSE, TA_TEXTURE},
      {0, TextureStageState::AlphaOp, TOP_MODULATE, TOP_SELECT_ARG1},
      {0, TextureStageState::AlphaArg1, TA_TEXTURE, TA_DIFFUSE},
      {0, TextureStageState::AlphaArg2, TA_DIFFUSE,
       RasterTextureStageState(d, 0, TextureStageState::AlphaArg2)},
      {1, TextureStageState::ColorOp, TOP_DISABLE, TOP_MODULATE},
      {1, TextureStageState::AlphaOp, TOP_DISABLE, TOP_MODULATE},
      {0, TextureStageState::MagFilter, TEXF_POINT, TEXF_LINEAR},  // changed by the draw inside
  };

  ASSERT_EQ(rig.bracket()->Begin(), RESULT_OK);
  for (const ExpectStage& e : stages) {
    if (e.state != TextureStageState::MagFilter) {
      EXPECT_EQ(RasterTextureStageState(d, e.stage, e.state), e.inside)
          << static_cast<uint32_t>(e.state);
    }
  }
  EXPECT_EQ(RasterRenderState(d, RenderState::ZEnable), 0u);
  EXPECT_EQ(RasterRenderState(d, RenderState::CullMode), CULL_NONE);
  // A draw inside changes states for itself.
  Texture* t = rig.MakeTexture(1, 1, WHITE);
  rig.Draw(t, {0, 0, 4, 4, 0, 0, 1, 1});
  for (const Expect& e : render)
    EXPECT_EQ(RasterRenderState(d, e.state), e.inside) << static_cast<uint32_t>(e.state);
  EXPECT_EQ(RasterTextureStageState(d, 0, TextureStageState::MagFilter), TEXF_POINT);
  ASSERT_EQ(rig.bracket()->End(), RESULT_OK);

  for (const Expect& e : render)
    EXPECT_EQ(RasterRenderState(d, e.state), e.after) << static_cast<uint32_t>(e.state);
  for (const ExpectStage& e : stages)
    EXPECT_EQ(RasterTextureStageState(d, e.stage, e.state), e.after)
        << static_cast<uint32_t>(e.state);
  // Unbalanced calls are refused rather than saving or restoring twice.
  EXPECT_NE(rig.bracket()->End(), RESULT_OK);
  EXPECT_EQ(rig.bracket()->Begin(), RESULT_OK);
  EXPECT_NE(rig.bracket()->Begin(), RESULT_OK);
  EXPECT_EQ(rig.bracket()->End(), RESULT_OK);
  // A bracket is made only for a device and into somewhere to put it.
  FrameBracket* made = nullptr;
  EXPECT_EQ(raster::CreateFrameBracket(nullptr, &made), RESULT_INVALID_CALL);
  EXPECT_EQ(raster::CreateFrameBracket(d, nullptr), RESULT_INVALID_CALL);
  EXPECT_EQ(made, nullptr);
}

TEST(RasterDevice, ClearFillsTheTargetOnly) {
  for (uint32_t width : {20u, 1u}) {
    Rig rig(width, 10);
    EXPECT_EQ(rig.device()->Clear(CLEAR_TARGET, 0x00000000u, 1.0f, 0), RESULT_OK);
    for (uint32_t px : rig.Pixels()) ASSERT_EQ(px, 0xFF000000u) << width;
    rig.device()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0x12345678u, 1.0f, 0);
    for (uint32_t px : rig.Pixels()) ASSERT_EQ(px, 0xFF345678u) << width;
    rig.device()->Clear(CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
    for (uint32_t px : rig.Pixels()) ASSERT_EQ(px, 0xFF345678u) << width;
  }
}

// A clear is drawn only where opaque sprites do not cover it, which must not show: each
// frame is drawn twice, once with the clear read back (and so drawn) before the sprites.
TEST(RasterDevice, AClearUnderOpaqueSpritesLeavesThePixelsAsADrawnOne) {
  // Opaque texels in the top-left 16 x 16, keyed and half-transparent ones around them.
  std::vector<uint32_t> texels = Numbered(32, 32);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x)
      if (x >= 16 || y >= 16) texels[y * 32 + x] &= (x + y) % 3 == 0 ? 0 : 0x80FFFFFFu;
  const Quad opaque{0, 0, 16, 16, 0, 0, 16, 16};
  auto at = [](Quad q, float x, float y) {
    q.x = x, q.y = y;
    return q;
  };
  auto tinted = [](Quad q, uint32_t colour) {
    q.colour = colour;
    return q;
  };
  const std::vector<std::vector<Quad>> frames = {
      // Tiles covering the frame row by row, as a background does; the last column and row clipped.
      [&] {
        std::vector<Quad> tiles;
        for (float y = 0; y < 48; y += 16)
          for (float x = -4; x < 64; x += 16) tiles.push_back(at(opaque, x, y));
        return tiles;
      }(),
      // Right to left, with gaps between them and rows left out.
      {at(opaque, 40, 0), at(opaque, 20, 0), at(opaque, 0, 0), at(opaque, 8, 30)},
      // Scaled up, then a sprite that lets what is under it show.
      {{0, 0, 64, 32, 0, 0, 16, 8}, {4, 4, 32, 32, 16, 0, 16, 16}, at(opaque, 40, 20)},
      // A translucent tint, then a turned sprite on the triangle path, then opaque tiles.
      {tinted(at(opaque, 2, 2), 0xC0FFFFFFu),
       {30, 10, 16, 16, 0, 0, 16, 16, 0xFFFFFFFFu, 0.5f},
       at(opaque, 0, 20),
       at(opaque, 16, 20)},
      // One column or one row of translucent texels at the sprite's edge, and minified.
      {{0, 0, 16, 16, 1, 0, 16, 16}},
      {{16, 0, 16, 16, 0, 1, 16, 16}},
      {{40, 0, 8, 8, 0, 0, 16, 16}},
      // A turned sprite first.
      {{30, 10, 16, 16, 0, 0, 16, 16, 0xFFFFFFFFu, 0.5f}, at(opaque, 0, 0)},
      // A row of tiles, overlapping, then after a gap, to the right edge; tiles over half of
      // those rows and half below; a row of its own further down.
      {at(opaque, 0, 0), at(opaque, 10, 0), at(opaque, 40, 0), at(opaque, 56, 0), at(opaque, 4, 8),
       at(opaque, 20, 8), at(opaque, 0, 30), at(opaque, 16, 30)},
      // One row of tiles across the whole width, at the top and in the middle, and nothing
      // else; the same for all rows but the last.
      {at(opaque, 0, 0), at(opaque, 16, 0), at(opaque, 32, 0), at(opaque, 48, 0)},
      {at(opaque, 0, 16), at(opaque, 16, 16), at(opaque, 32, 16), at(opaque, 48, 16)},
      // A tile, then one beside it over the lower half of its rows only.
      {at(opaque, 0, 0), {16, 8, 16, 8, 0, 0, 16, 8}},
      // Rows across the whole width, each overlapping the one before by half: a row covered
      // twice counts once, and the rows below them are still cleared.
      {{0, 0, 64, 16, 0, 0, 16, 16},
       {0, 8, 64, 16, 0, 0, 16, 16},
       {0, 16, 64, 16, 0, 0, 16, 16},
       {0, 24, 64, 16, 0, 0, 16, 16}},
      {{0, 0, 32, 47, 0, 0, 16, 16}, {32, 0, 32, 47, 0, 0, 16, 16}},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    std::vector<uint32_t> drawn[2];
    for (int readFirst = 0; readFirst < 2; ++readFirst) {
      Rig rig(64, 48);
      Texture* t = rig.MakeTexture(32, 32, texels);
      // Something else in the back buffer first, which the clear must hide.
      rig.Begin();
      rig.Draw(t, {0, 0, 64, 48, 16, 0, 16, 16});
      rig.End();
      rig.Clear(0xFF2040A0u);
      if (readFirst) rig.Pixels();
      rig.Begin();
      for (const Quad& q : frames[f]) rig.Draw(t, q);
      rig.End();
      drawn[readFirst] = rig.Pixels();
    }
    size_t differ = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i) differ += drawn[0][i] != drawn[1][i];
    EXPECT_EQ(differ, 0u) << "frame " << f;
  }
}

// What one frame's opaque sprites covered says nothing of the next: a second frame's sprite
// over the same rows but narrower leaves the clear beside it, not the first frame.
TEST(RasterDevice, EachFrameClearsWhatItsOwnOpaqueSpritesLeave) {
  Rig rig(32, 16);
  Texture* t = rig.MakeTexture(16, 16, Numbered(16, 16));
  const Quad frames[] = {{0, 0, 32, 16, 0, 0, 16, 8}, {0, 0, 16, 16, 0, 0, 16, 16}};
  for (const Quad& q : frames) {
    rig.Clear(0xFF102030u);
    rig.Begin();
    rig.Draw(t, q);
    rig.End();
    ASSERT_EQ(rig.device()->Present(), RESULT_OK);
  }
  EXPECT_EQ(rig.At(15, 15), Numbered(16, 16)[255]);
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) ASSERT_EQ(rig.At(x, y), 0xFF102030u) << x << "," << y;
}

// Presenting shows the clear where nothing covered it.
TEST(RasterDevice, PresentDrawsAClearNotYetDrawn) {
  RecordingTarget target;
  Rig rig(32, 16, PixelFormat::X8R8G8B8, &target);
  Texture* t = rig.MakeTexture(16, 16, Numbered(16, 16));
  rig.Clear(0xFF102030u);
  rig.Begin();
  rig.Draw(t, {0, 0, 16, 16, 0, 0, 16, 16});
  rig.End();
  ASSERT_EQ(rig.device()->Present(), RESULT_OK);
  ASSERT_EQ(target.frames.size(), 1u);
  const std::vector<uint32_t>& frame = target.frames[0];
  EXPECT_EQ(frame[0], Numbered(16, 16)[0]);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 16; x < 32; ++x) ASSERT_EQ(frame[y * 32 + x], 0xFF102030u) << x << "," << y;
}

TEST(RasterDevice, BackBufferTakesItsSizeFromThePresentParameters) {
  GraphicsDevice* d = CreateRasterDevice(Params(640, 480, PixelFormat::X8R8G8B8), nullptr);
  ASSERT_NE(d, nullptr);
  uint32_t w = 0, h = 0;
  ASSERT_NE(RasterBackBuffer(d, &w, &h), nullptr);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  // Without a target a frame is only kept.
  EXPECT_EQ(d->Present(), RESULT_OK);
  EXPECT_EQ(d->TestCooperativeLevel(), RESULT_OK);
  d->Release();
}

TEST(RasterDevice, PresentResetAndCooperativeLevelGoThroughTheTarget) {
  RecordingTarget target;
  GraphicsDevice* d = CreateRasterDevice(Params(8, 4, PixelFormat::X8R8G8B8), &target);
  ASSERT_NE(d, nullptr);
  d->Clear(CLEAR_TARGET, 0xFF112233u, 1.0f, 0);
  EXPECT_EQ(d->Present(), RESULT_OK);
  ASSERT_EQ(target.frames.size(), 1u);
  EXPECT_EQ(target.lastWidth, 8u);
  EXPECT_EQ(target.lastHeight, 4u);
  EXPECT_EQ(target.frames[0], std::vector<uint32_t>(32, 0xFF112233u));
  target.presentResult = RESULT_DEVICE_LOST;
  EXPECT_EQ(d->Present(), RESULT_DEVICE_LOST);

  for (Result level : {RESULT_DEVICE_LOST, RESULT_DEVICE_NOT_RESET, RESULT_OK}) {
    target.level = level;
    EXPECT_EQ(d->TestCooperativeLevel(), level);
  }

  // Reset to full screen: the new size and the 16-bit format take effect.
  PresentParameters full = Params(640, 480, PixelFormat::R5G6B5, false);
  EXPECT_EQ(d->Reset(full), RESULT_OK);
  ASSERT_EQ(target.reconfigured.size(), 1u);
  EXPECT_EQ(target.reconfigured[0], full);
  uint32_t w = 0, h = 0;
  RasterBackBuffer(d, &w, &h);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  d->Clear(CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
  d->Present();
  ASSERT_EQ(target.frames.size(), 3u);
  EXPECT_EQ(target.frames[2].size(), 640u * 480u);
  EXPECT_EQ(target.frames[2][1000], Expand565(0xFF123456u));
  d->Release();
}

TEST(RasterDevice, RefusesWhatItCannotDraw) {
  Rig rig;
  GraphicsDevice* d = rig.device();
  std::array<Vtx, 6> v = Vertices({0, 0, 8, 8, 0, 0, 1, 1}, 1, 1);
  // No vertex format chosen yet, a short stride, no vertices.
  EXPECT_NE(d->DrawTriangleList(2, v.data(), sizeof(Vtx)), RESULT_OK);
  d->SetVertexFormat(FVF_SPRITE);
  EXPECT_NE(d->DrawTriangleList(2, v.data(), 16), RESULT_OK);
  EXPECT_NE(d->DrawTriangleList(2, nullptr, sizeof(Vtx)), RESULT_OK);
  EXPECT_NE(d->DrawTriangleList(1, nullptr, sizeof(Vtx)), RESULT_OK);
  EXPECT_EQ(d->DrawTriangleList(0, nullptr, sizeof(Vtx)), RESULT_OK);
  // Positions and texture coordinates that are not finite draw nothing and do not crash
  // (without a texture and with blending off, anything drawn would be white).
  rig.Clear(0xFF000000u);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    for (float Vtx::*field : {&Vtx::x, &Vtx::y, &Vtx::u, &Vtx::v}) {
      for (bool fast : {true, false}) {
        SetRasterFastPath(d, fast);
        std::array<Vtx, 6> w = v;
        w[2].*field = bad;
        w[4].*field = bad;
        EXPECT_EQ(d->DrawTriangleList(2, w.data(), sizeof(Vtx)), RESULT_OK);
      }
    }
  }
  EXPECT_EQ(rig.Pixels(), std::vector<uint32_t>(64 * 48, 0xFF000000u));
  // A viewport beyond the back buffer is refused.
  EXPECT_NE(d->SetViewport({0, 0, 65, 48, 0, 1}), RESULT_OK);
  EXPECT_EQ(d->SetViewport({0, 0, 64, 48, 0, 1}), RESULT_OK);
  EXPECT_EQ(CreateRasterTexture(0, 4, WHITE.data()), nullptr);
}

}  // namespace
