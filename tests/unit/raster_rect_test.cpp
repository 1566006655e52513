// The rectangle fast path's trimming of a row's ends and its opaque shortcut, against values
// worked out by hand: the triangle path draws the same pixels, and the count of rectangles
// shows the fast path took each sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "raster_test_support.h"

namespace {

using namespace rastertest;
using platform::raster::RasterRectangleCount;

constexpr int SCREEN_W = 40, SCREEN_H = 6;
constexpr uint32_t BLACK = 0xFF000000u, GREY = 0xFF101010u, WHITE_PIXEL = 0xFFFFFFFFu;

// One row of texels stretched over a sprite w pixels wide and 3 high at (x, 1), showing the
// texel columns [srcX, srcX + srcW), clamped beyond the texture.
struct RowCase {
  std::string name;
  std::vector<uint32_t> texels;
  int x, w, srcX, srcW;
  bool additive;
};

// The texel pixel column i shows: its centre i lies (i - x) / w of the way across.
uint32_t TexelAt(const RowCase& c, int i) {
  const int num = c.srcX * c.w + (i - c.x) * c.srcW;
  const int texel = num >= 0 ? num / c.w : -((-num + c.w - 1) / c.w);
  return c.texels[size_t(std::clamp(texel, 0, int(c.texels.size()) - 1))];
}

// Additive onto grey: each channel the saturated sum. Over black: each channel times the
// texel's alpha, rounded (a product of 255 never falls on a half).
uint32_t Expected(const RowCase& c, uint32_t texel) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = Ch(texel, shift);
    const uint32_t drawn =
        c.additive ? std::min(255u, Ch(GREY, shift) + v) : (2 * v * Ch(texel, 24) + 255) / 510;
    out |= drawn << shift;
  }
  return out;
}

std::vector<RowCase> RowCases() {
  const uint32_t K = 0xFF000000u, R = 0xFF602010u, G = 0xFF106020u, B = 0xFF201060u;
  const uint32_t clear = 0x00FFFFFFu, faint = 0x01FFFFFFu, half = 0x80FF8040u;
  return {
      // Black texels add nothing, so the ends are trimmed: at a whole multiple of the
      // texture, and at three pixels a texel, where each pixel's texel is looked up.
      {"add, black last texel", {R, G, B, K}, 3, 8, 0, 4, true},
      {"add, black first and last texels", {K, R, G, K}, 3, 4, 0, 4, true},
      {"add, black last texel at 3x", {R, G, K}, 2, 9, 0, 3, true},
      {"add, black first texel at 3x", {K, G, B}, 2, 9, 0, 3, true},
      {"add, black first texel beyond the texture", {K, G, B}, 1, 8, -1, 4, true},
      {"add, only black", {K, K}, 5, 4, 0, 2, true},
      // Clear texels leave the background: at three pixels a texel, cut off in the middle of
      // a texel, and shown beyond the texture's left or right edge.
      {"over, clear first texel at 3x", {clear, R, G, B}, 4, 12, 0, 4, false},
      {"over, clear last texel at 3x", {R, G, clear}, 4, 9, 0, 3, false},
      {"over, clear first texel, 2x cut by the right edge", {clear, R, G, B}, 33, 8, 0, 4, false},
      {"over, clear first texel, 7 pixels over 3 texels", {clear, R, G}, 4, 7, 0, 3, false},
      {"over, clear edge shown beyond the left", {clear, R, G, B}, 2, 10, -1, 5, false},
      {"over, clear edge shown beyond the right", {R, G, clear}, 2, 8, 0, 4, false},
      // Texels of alpha 1 still show.
      {"over, faint ends at 1x", {faint, R, half, faint}, 5, 4, 0, 4, false},
      {"over, faint ends at 2x", {faint, R, half, faint}, 5, 8, 0, 4, false},
      {"over, faint ends at 3x", {faint, R, half, faint}, 5, 12, 0, 4, false},
      {"over, faint and clear ends at 3x", {clear, faint, G, faint, clear}, 1, 15, 0, 5, false},
  };
}

TEST(RasterRectangle, TrimmedRowEndsLeaveTheBackgroundAndEveryOtherTexelShows) {
  for (const RowCase& c : RowCases()) {
    for (bool fast : {true, false}) {
      Rig rig(SCREEN_W, SCREEN_H);
      SetRasterFastPath(rig.device(), fast);
      const uint32_t width = uint32_t(c.texels.size());
      Texture* t = rig.MakeTexture(width, 1, c.texels);
      const uint32_t background = c.additive ? GREY : BLACK;
      rig.Clear(background);
      rig.Begin();
      rig.Draw(t, {float(c.x), 1, float(c.w), 3, float(c.srcX), 0, float(c.srcW), 1}, c.additive);
      rig.End();
      EXPECT_EQ(RasterRectangleCount(rig.device()), fast ? 1u : 0u) << c.name;
      for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
          const bool inside = y >= 1 && y < 4 && x >= c.x && x < c.x + c.w;
          const uint32_t expected = inside ? Expected(c, TexelAt(c, x)) : background;
          ASSERT_EQ(rig.At(x, y), expected)
              << c.name << (fast ? ", fast" : ", triangles") << ": pixel " << x << "," << y;
        }
      }
    }
  }
}

// Opaque texels under a tint of alpha below 255 blend with what is under them: black tinted
// texels over white keep 255 - alpha of it, not the replacement an opaque tint makes.
TEST(RasterRectangle, ATintJustBelowOpaqueBlendsOpaqueTexels) {
  struct Case {
    float w;  // over a 4-texel texture: 1x and 2x blend from the texels, 3x looks them up
    uint32_t alpha;
  };
  const Case cases[] = {{4, 255}, {4, 254}, {8, 254}, {12, 254}, {8, 128}, {8, 1}};
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      Rig rig(16, 4);
      SetRasterFastPath(rig.device(), fast);
      Texture* t = rig.MakeTexture(4, 1, std::vector<uint32_t>(4, WHITE_PIXEL));
      rig.Clear(WHITE_PIXEL);
      rig.Begin();
      rig.Draw(t, {0, 0, c.w, 4, 0, 0, 4, 1, c.alpha << 24});
      rig.End();
      const uint32_t kept = 255 - c.alpha;
      const uint32_t expected = BLACK | kept << 16 | kept << 8 | kept;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < int(c.w); ++x)
          ASSERT_EQ(rig.At(x, y), expected) << "alpha " << c.alpha << " over " << c.w
                                            << " pixels, fast " << fast << ", pixel " << x;
      EXPECT_EQ(rig.At(15, 0), WHITE_PIXEL);
    }
  }
}

}  // namespace
