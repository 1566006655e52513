// Mip chains: levels made by the box filter, and the level a draw's footprint selects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raster_test_support.h"

namespace {

using namespace rastertest;

// A 4x4 texture of distinct texels whose box averages are easy to check by hand:
// red 64x, green 64y, blue 16(x + y).
uint32_t Pattern(uint32_t x, uint32_t y) {
  return 0xFF000000u | (64 * x) << 16 | (64 * y) << 8 | 16 * (x + y);
}

std::vector<uint32_t> PatternTexels() {
  std::vector<uint32_t> t;
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) t.push_back(Pattern(x, y));
  return t;
}

// Level 1 of the pattern: red and green 32 or 160, blue 32(X + Y) + 16. Level 2: the
// average of those, 96 96 48.
constexpr uint32_t L1_00 = 0xFF202010u, L1_10 = 0xFFA02030u, L1_01 = 0xFF20A030u,
                   L1_11 = 0xFFA0A050u;
constexpr uint32_t L2 = 0xFF606030u;

// Pixels of a square quad at the origin, row-major.
std::vector<uint32_t> Drawn(Rig& rig, int size) {
  std::vector<uint32_t> out;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.push_back(rig.At(x, y));
  return out;
}

TEST(RasterMip, DrawSelectsTheLevelItsFootprintAsksFor) {
  struct Case {
    const char* name;
    uint32_t mipLevels;  // of the texture; 0 the full chain
    float size, src;     // the quad's side in pixels, its source's side in texels
    Rig::Filters filters;
    std::vector<uint32_t> expected;
  };
  // Pixel centre x samples texel coordinate x * src / size.
  const Case cases[] = {
      {"quarter size, nearest level", 0, 1, 4, {TEXF_POINT, TEXF_POINT, TEXF_POINT}, {L2}},
      {"quarter size, two levels blended",
       0,
       1,
       4,
       {TEXF_POINT, TEXF_POINT, TEXF_LINEAR},
       {L2}},  // log2 4 = 2: level 2 alone
      {"half size, nearest level",
       0,
       2,
       4,
       {TEXF_POINT, TEXF_POINT, TEXF_POINT},
       {L1_00, L1_10, L1_01, L1_11}},
      {"half size, no mip filter",
       0,
       2,
       4,
       {TEXF_POINT, TEXF_POINT, TEXF_NONE},
       {Pattern(0, 0), Pattern(2, 0), Pattern(0, 2), Pattern(2, 2)}},
      {"half size, texture without a chain",
       1,
       2,
       4,
       {TEXF_POINT, TEXF_POINT, TEXF_POINT},
       {Pattern(0, 0), Pattern(2, 0), Pattern(0, 2), Pattern(2, 2)}},
      {"quarter size, chain of two levels", 2, 1, 4, {TEXF_POINT, TEXF_POINT, TEXF_POINT}, {L1_00}},
      // Three texels a pixel: log2 3 = 1.585, level 1 blended with level 2 by 150/256;
      // red of pixel (0, 0) is (32 * 106 + 96 * 150 + 128) / 256 = 70.
      {"a third of the size, two levels blended",
       0,
       4,
       12,
       {TEXF_POINT, TEXF_POINT, TEXF_LINEAR},
       {0xFF464623u, 0xFF7B4630u, 0xFF7B4630u, 0xFF7B4630u,  //
        0xFF467B30u, 0xFF7B7B3Du, 0xFF7B7B3Du, 0xFF7B7B3Du,  //
        0xFF467B30u, 0xFF7B7B3Du, 0xFF7B7B3Du, 0xFF7B7B3Du,  //
        0xFF467B30u, 0xFF7B7B3Du, 0xFF7B7B3Du, 0xFF7B7B3Du}},
      // 4/3 texel a pixel: log2 is below 1/2, so level 0, with the minification filter.
      {"slightly minified, nearest level",
       0,
       3,
       4,
       {TEXF_LINEAR, TEXF_POINT, TEXF_POINT},
       {Pattern(0, 0), Pattern(1, 0), Pattern(2, 0), Pattern(0, 1), Pattern(1, 1), Pattern(2, 1),
        Pattern(0, 2), Pattern(1, 2), Pattern(2, 2)}},
      // One texel a pixel is magnification: level 0 with the magnification filter.
      {"one texel a pixel", 0, 4, 4, {TEXF_POINT, TEXF_LINEAR, TEXF_LINEAR}, PatternTexels()},
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      Rig rig(8, 8);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(4, 4, PatternTexels(), c.mipLevels);
      rig.Clear(0xFF000000u);
      rig.Begin();
      rig.DrawFiltered(t, {0, 0, c.size, c.size, 0, 0, c.src, c.src}, c.filters);
      rig.End();
      EXPECT_EQ(Drawn(rig, int(c.size)), c.expected)
          << c.name << (fast ? ", fast path" : ", triangle path");
      // Nothing beyond the quad.
      EXPECT_EQ(rig.At(int(c.size), 0), 0xFF000000u) << c.name;
      EXPECT_EQ(rig.At(0, int(c.size)), 0xFF000000u) << c.name;
    }
  }
}

TEST(RasterMip, OddSidesKeepTheirLastColumnAndRowInTexelsOfTheirOwn) {
  // 3x3: level 1 is 2x2 from the blocks {0,1} and {2} of each side; level 2 is 1x1. Red
  // averages of 11.5, 64.5 and 129.5 round up.
  const std::vector<uint32_t> texels = {
      0xFF0A1020u, 0xFF0B1020u, 0xFF401020u,  //
      0xFF0C1020u, 0xFF0D1020u, 0xFF411020u,  //
      0xFF801020u, 0xFF831020u, 0xFFC71020u,
  };
  struct Case {
    float size, src;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {2, 4, {0xFF0C1020u, 0xFF411020u, 0xFF821020u, 0xFFC71020u}},  // level 1
      {1, 4, {0xFF661020u}},  // level 2: (12 + 65 + 130 + 199 + 2) / 4
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      Rig rig(8, 8);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(3, 3, texels);
      rig.Clear(0xFF000000u);
      rig.Begin();
      rig.Draw(t, {0, 0, c.size, c.size, 0, 0, c.src, c.src});
      rig.End();
      EXPECT_EQ(Drawn(rig, int(c.size)), c.expected)
          << "size " << c.size << (fast ? ", fast path" : ", triangle path");
    }
  }
}

TEST(RasterMip, LongAndNarrowTexturesHalveEachSideDownToOneTexel) {
  // 5x1 red 0x10 0x30 0x50 0x70 0xF1: level 1 (3x1) 0x20 0x60 0xF1, level 2 (2x1) 0x40 0xF1,
  // level 3 (1x1) (0x40 + 0xF1 + 1) / 2 = 0x99. Likewise 1x5 down the rows.
  const std::vector<uint32_t> texels = {0xFF100000u, 0xFF300000u, 0xFF500000u, 0xFF700000u,
                                        0xFFF10000u};
  struct Case {
    bool tall;
    float length, src;  // pixels and texels along the long side; one of each across
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {false, 2, 8, {0xFF400000u, 0xFFF10000u}},  // four texels a pixel: level 2
      {false, 1, 8, {0xFF990000u}},               // eight: level 3
      {true, 2, 8, {0xFF400000u, 0xFFF10000u}},
      {true, 1, 8, {0xFF990000u}},
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      Rig rig(8, 8);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = c.tall ? rig.MakeTexture(1, 5, texels) : rig.MakeTexture(5, 1, texels);
      rig.Clear(0xFF000000u);
      rig.Begin();
      if (c.tall)
        rig.Draw(t, {0, 0, 1, c.length, 0, 0, 1, c.src});
      else
        rig.Draw(t, {0, 0, c.length, 1, 0, 0, c.src, 1});
      rig.End();
      std::vector<uint32_t> drawn;
      for (int i = 0; i < int(c.length); ++i) drawn.push_back(c.tall ? rig.At(0, i) : rig.At(i, 0));
      EXPECT_EQ(drawn, c.expected) << (c.tall ? "tall" : "wide") << " length " << c.length
                                   << (fast ? ", fast path" : ", triangle path");
    }
  }
}

TEST(RasterMip, RotatedQuadTakesTheLevelOfItsLongerTexelStep) {
  // 3.5 texels a pixel along each axis of the quad, turned 45 degrees: the step for a screen
  // pixel is 3.5 texels long (2.47 along each texture axis), log2 3.5 = 1.81, nearest level 2,
  // which for the pattern is one texel. Level 1 would show its clamped corner texel.
  for (bool fast : {true, false}) {
    Rig rig(32, 32);
    SetRasterFastPath(rig.device(), fast);
    Texture* t = rig.MakeTexture(4, 4, PatternTexels());
    rig.Clear(0xFF000000u);
    rig.Begin();
    rig.Draw(t, {8, 8, 16, 16, 0, 0, 56, 56, 0xFFFFFFFFu, 0.7853982f});
    rig.End();
    int drawn = 0;
    const std::vector<uint32_t> pixels = rig.Pixels();
    for (uint32_t px : pixels) {
      if (px == 0xFF000000u) continue;
      ++drawn;
      ASSERT_EQ(px, L2);
    }
    EXPECT_GT(drawn, 200);
  }
}

TEST(RasterMip, MagnifiedDrawsIgnoreTheChain) {
  // The game's sprites are drawn at two or more pixels a texel: they show level 0 whatever the
  // mip filter, exactly as without one.
  struct Case {
    float scale;
    bool linear;
  };
  const Case cases[] = {{2, false}, {2, true}, {4, false}, {1.5f, true}, {1, false}};
  const std::vector<uint32_t> texels = Numbered(16, 16);
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      std::vector<uint32_t> result[3];
      const uint32_t mips[] = {TEXF_NONE, TEXF_POINT, TEXF_LINEAR};
      for (int m = 0; m < 3; ++m) {
        Rig rig(48, 48);
        SetRasterFastPath(rig.device(), fast);
        Texture* t = rig.MakeTexture(16, 16, texels);
        rig.Clear(0xFF000000u);
        rig.Begin();
        uint32_t f = c.linear ? TEXF_LINEAR : TEXF_POINT;
        rig.DrawFiltered(t, {1, 2, 10 * c.scale, 10 * c.scale, 3, 4, 10, 10}, {f, f, mips[m]});
        rig.End();
        result[m] = rig.Pixels();
      }
      EXPECT_EQ(result[1], result[0])
          << "scale " << c.scale << " linear " << c.linear << " fast " << fast;
      EXPECT_EQ(result[2], result[0])
          << "scale " << c.scale << " linear " << c.linear << " fast " << fast;
    }
  }
}

}  // namespace
