// Geometry far beyond the back buffer, and texture coordinates far beyond the texture: the
// visible part is drawn as a quad lying nearer would draw it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "raster_test_support.h"

namespace {

using namespace rastertest;

constexpr uint32_t BACKGROUND = 0xFF102030u;

// An atlas-sized texture of distinct texels with an opaque white one at (150, 8), as the
// atlas holds it for solid rectangles.
std::vector<uint32_t> Atlas() {
  std::vector<uint32_t> t = Numbered(256, 256);
  t[8 * 256 + 150] = 0xFFFFFFFFu;
  return t;
}

TEST(RasterClip, SolidRectangleReachingFarOffScreenFillsWhatIsOnScreen) {
  struct Case {
    const char* name;
    float x, y, w, h;
    int visibleX1;  // pixels [0, visibleX1) of every row are covered
  };
  // FillRect(0, 0, 9000, 240) is the first: 18000 back-buffer pixels wide.
  const Case cases[] = {
      {"far right", 0, 0, 18000, 480, 640},
      {"far left", -17400, 0, 18000, 480, 600},
      {"far on every side", -20000, -30000, 40640, 60480, 640},
      {"far down", 0, -5, 640, 1e6f, 640},
      {"absurdly far", -1e20f, -1e20f, 2e20f, 2e20f, 640},
  };
  const uint32_t tint = 0xFF20C040u;
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      Rig rig(640, 480);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(256, 256, Atlas());
      rig.Clear(BACKGROUND);
      rig.Begin();
      rig.Draw(t, {c.x, c.y, c.w, c.h, 150, 8, 1, 1, tint});
      rig.End();
      const std::vector<uint32_t> pixels = rig.Pixels();
      size_t wrong = 0;
      for (size_t i = 0; i < pixels.size(); ++i)
        wrong += pixels[i] != (int(i % 640) < c.visibleX1 ? tint : BACKGROUND);
      EXPECT_EQ(wrong, 0u) << c.name << (fast ? ", fast path" : ", triangle path");
    }
  }
}

TEST(RasterClip, TexturedQuadCutAtTheGuardBandShowsTheTexelsOfTheWholeQuad) {
  // 64000 pixels wide, 250 pixels a texel: pixel x shows texel (x + 29999.5) / 250, and the
  // texel edges fall between pixel centres. Turned a quarter, the same down the rows.
  const std::vector<uint32_t> texels = Numbered(256, 256);
  for (bool vertical : {false, true}) {
    for (bool fast : {true, false}) {
      Rig rig(640, 480);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(256, 256, texels);
      rig.Clear(BACKGROUND);
      rig.Begin();
      Quad q = vertical ? Quad{0, -29999.5f, 640, 64000, 0, 0, 1, 256}
                        : Quad{-29999.5f, 0, 64000, 480, 0, 0, 256, 1};
      rig.Draw(t, q);
      rig.End();
      size_t wrong = 0;
      for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; ++x) {
          int along = vertical ? y : x;
          uint32_t texel = static_cast<uint32_t>(std::floor((along + 29999.5) / 250));
          uint32_t expected = vertical ? texels[texel * 256] : texels[texel];
          wrong += rig.At(x, y) != expected;
        }
      }
      EXPECT_EQ(wrong, 0u) << (vertical ? "down" : "across")
                           << (fast ? ", fast path" : ", triangle path");
    }
  }
}

TEST(RasterClip, TurnedQuadsReachingFarOffScreenKeepTheirEdges) {
  // Not rectangles on screen: cut at the guard band into fans of triangles.
  struct Case {
    const char* name;
    Quad q;
  };
  const Case cases[] = {
      {"a beam across the screen", {-29680, 230, 60000, 20, 0, 0, 1, 1, 0xFFFFFFFFu, 0.1f}},
      {"a beam from far below", {300, -19760, 40, 40000, 0, 0, 1, 1, 0xFFFFFFFFu, -0.05f}},
      {"a huge turned square", {-19680, -19760, 40000, 40000, 0, 0, 1, 1, 0xFFFFFFFFu, 0.3f}},
  };
  for (const Case& c : cases) {
    Rig rig(640, 480);
    Texture* t = rig.MakeTexture(1, 1, WHITE);
    rig.Clear(0xFF000000u);
    rig.Begin();
    rig.Draw(t, c.q);
    rig.End();
    const std::array<Vtx, 6> v = Vertices(c.q, 1, 1);
    int checked = 0, inside = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        int side = Side(v, x, y, 0.05);
        if (side == 0) continue;
        ++checked;
        inside += side > 0;
        ASSERT_EQ(rig.At(x, y), side > 0 ? 0xFFFFFFFFu : 0xFF000000u)
            << c.name << " pixel " << x << "," << y;
      }
    }
    EXPECT_GT(checked, 640 * 480 - 2000) << c.name;
    EXPECT_GT(inside, 5000) << c.name;
  }
}

TEST(RasterClip, VertexColoursAreInterpolatedToTheCut) {
  // Red at the left edge (x 0), blue at the right (x 18000): pixel x is red 255 (1 - x/18000).
  Rig rig(640, 8);
  rig.Clear(0xFF000000u);
  rig.Begin();
  rig.device()->SetRenderState(RenderState::AlphaBlendEnable, 0);
  rig.device()->SetTexture(0, nullptr);
  rig.device()->SetVertexFormat(FVF_SPRITE);
  const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
  const Vtx a{0, 0, 0, 1, red, 0, 0, 0}, b{18000, 0, 0, 1, blue, 0, 0, 0},
      c{18000, 8, 0, 1, blue, 0, 0, 0}, d{0, 8, 0, 1, red, 0, 0, 0};
  const Vtx list[6] = {a, b, c, a, c, d};
  rig.device()->DrawTriangleList(2, list, sizeof(Vtx));
  rig.End();
  for (int x = 0; x < 640; x += 9) {
    double f = x / 18000.0;
    EXPECT_NEAR(double(Ch(rig.At(x, 4), 16)), 255 * (1 - f), 1.0) << x;
    EXPECT_NEAR(double(Ch(rig.At(x, 4), 0)), 255 * f, 1.0) << x;
    EXPECT_EQ(Ch(rig.At(x, 4), 8), 0u) << x;
  }
}

TEST(RasterClip, SpriteFarBeyondTheTextureShowsItsClampedEdgeTexels) {
  // The atlas is addressed as 256x256: a source rectangle at x = 16 * 4096 texels gives u
  // from 256, and clamping shows column 255 of the rows the source spans, exactly as a source
  // just past the edge (near) shows it, point sampled or bilinear.
  struct Case {
    const char* name;
    float srcX, srcY, nearX, nearY;
  };
  const Case cases[] = {
      {"far right", 16 * 4096, 16, 300, 16},
      {"far left", -16 * 4096, 16, -300, 16},
      {"far down", 40, 1048576, 40, 300},
      {"far right and up", 1e9f, -1e9f, 300, -300},
  };
  const std::vector<uint32_t> texels = Numbered(256, 256);
  auto draw = [&](float srcX, float srcY, bool linear, bool fast) {
    Rig rig(64, 64);
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(256, 256, texels);
    rig.Clear(BACKGROUND);
    rig.Begin();
    rig.Draw(t, {10, 10, 32, 32, srcX, srcY, 16, 16}, false, linear);
    rig.End();
    return rig.Pixels();
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      const char* path = fast ? ", fast path" : ", triangle path";
      const std::vector<uint32_t> far = draw(c.srcX, c.srcY, false, fast);
      size_t wrong = 0;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          uint32_t expected = BACKGROUND;
          if (x >= 10 && x < 42 && y >= 10 && y < 42) {
            int column = c.srcX < 0 ? 0 : c.srcX > 255 ? 255 : int(c.srcX) + (x - 10) / 2;
            int row = c.srcY < 0 ? 0 : c.srcY > 255 ? 255 : int(c.srcY) + (y - 10) / 2;
            expected = texels[size_t(row) * 256 + size_t(column)];
          }
          wrong += far[size_t(y) * 64 + size_t(x)] != expected;
        }
      }
      EXPECT_EQ(wrong, 0u) << c.name << path;
      EXPECT_EQ(far, draw(c.nearX, c.nearY, false, fast)) << c.name << path;
      EXPECT_EQ(draw(c.srcX, c.srcY, true, fast), draw(c.nearX, c.nearY, true, fast))
          << c.name << ", bilinear" << path;
    }
  }
}

}  // namespace
