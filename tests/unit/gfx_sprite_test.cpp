/*
 * Checks the vertices and render states that the 2D drawing functions send to the device. Each
 * draw is captured by the fake as six vertices, while the state changes around it go to the log;
 * geometry tests read the first and state tests the second. DrawSprite and FillRect double their
 * coordinates and sizes, whereas DrawQuad and DrawBeam use theirs as given. All of them go through
 * the shared SpriteState, which a draw fills, uses and puts back to its defaults, so no setting
 * carries over to the next call.
 */
#include "gfx/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geom/geom.h"
#include "gfx_test_support.h"

namespace {

using fakes::CapturedVertex;
using gfxtest::GfxTest;
using Strings = std::vector<std::string>;

struct Point {
  float x, y;
};

// Corners are numbered by the source picture and not by the screen. After a turn or a mirroring,
// corner 0 can lie anywhere, but it still carries uL and vT.
struct Quad {
  Point corner[4];  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left of the source
  float uL, vT, uR, vB;
};

class SpriteTest : public GfxTest {
 protected:
  void SetUp() override { StartUp(); }

  // The one draw made since the last call, checked for the fixed parts of every vertex.
  std::vector<CapturedVertex> TakeDraw() {
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and an empty list returned. Callers check the size again before they index it.
    EXPECT_EQ(graphics.draws.size(), 1u);
    if (graphics.draws.size() != 1) return {};
    std::vector<CapturedVertex> draw = graphics.draws[0];
    // Emptied so that the next call again sees a single draw.
    graphics.draws.clear();
    EXPECT_EQ(draw.size(), 6u);
    return draw;
  }
};

// The six vertices of a quad: corners 0 1 2 0 2 3, the top edge at depth -100.
void ExpectQuad(const std::vector<CapturedVertex>& draw, const Quad& quad, uint32_t colour,
                float tolerance = 0.0f) {
  ASSERT_EQ(draw.size(), 6u);
  // Two triangles, 0 1 2 and 0 2 3, that share the diagonal from corner 0 to corner 2.
  static constexpr int CORNERS[6] = {0, 1, 2, 0, 2, 3};
  // Texture coordinates listed by corner: the left edge belongs to corners 0 and 3, the top edge
  // to corners 0 and 1.
  const float u[4] = {quad.uL, quad.uR, quad.uR, quad.uL};
  const float v[4] = {quad.vT, quad.vT, quad.vB, quad.vB};
  for (int i = 0; i < 6; ++i) {
    const int k = CORNERS[i];
    SCOPED_TRACE("vertex " + std::to_string(i) + ", corner " + std::to_string(k));
    // The default tolerance of 0 demands exact positions. Cases that use sine and cosine pass a
    // small one.
    EXPECT_NEAR(draw[i].x, quad.corner[k].x, tolerance);
    EXPECT_NEAR(draw[i].y, quad.corner[k].y, tolerance);
    EXPECT_EQ(draw[i].z, k < 2 ? -100.0f : 0.0f);
    EXPECT_EQ(draw[i].rhw, 1.0f);
    EXPECT_EQ(draw[i].diffuse, colour);
    EXPECT_EQ(draw[i].specular, 0u);
    EXPECT_FLOAT_EQ(draw[i].u, u[k]);
    EXPECT_FLOAT_EQ(draw[i].v, v[k]);
  }
}

// Twice the signed area of the two triangles together.
double QuadArea(const std::vector<CapturedVertex>& draw) {
  double area = 0;
  for (int t = 0; t < 2; ++t) {
    const CapturedVertex& a = draw[3 * t];
    const CapturedVertex& b = draw[3 * t + 1];
    const CapturedVertex& c = draw[3 * t + 2];
    // Cross product of two edges, widened to double before subtracting so that float rounding does
    // not disturb the sum. With y pointing down, an upright 32x32 square gives 1024 for each
    // triangle, 2048 in all; mirroring along one axis turns the sign.
    area += (double{b.x} - a.x) * (double{c.y} - a.y) - (double{c.x} - a.x) * (double{b.y} - a.y);
  }
  return area;
}

// One texel of the atlas, which is 256 wide. Dividing by a power of two is exact in float, so 32 *
// T is precisely 0.125.
constexpr float T = 1.0f / 256.0f;

struct SpriteCase {
  const char* name;
  float x, y, scaleX, scaleY, angle;
  int32_t srcX, srcY, srcW, srcH;
  Quad expected;
  // Zero where the corners are exact, larger where the angle brings in rounding.
  float tolerance;
};

void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class DrawSpriteCornersTest : public SpriteTest,
                              public ::testing::WithParamInterface<SpriteCase> {};

// Position and size are both doubled, and the position is the top-left corner before turning.
// Upright: (10, 20) becomes (20, 40), and 16 texels at scale 2 become 64 pixels, so the far corner
// is (84, 104). The texture rectangle depends on the source rectangle alone, not on scale or
// angle.
TEST_P(DrawSpriteCornersTest, PlacesTheCornersAtDoubleSizeTurnedAboutTheCentre) {
  const SpriteCase& c = GetParam();
  game::DrawSprite(c.x, c.y, c.scaleX, c.scaleY, c.angle, 0, 255, 255, 255, 255, c.srcX, c.srcY,
                   c.srcW, c.srcH, false, false);
  ExpectQuad(TakeDraw(), c.expected, 0xFFFFFFFFu, c.tolerance);
}

// Angles are in radians, with positive values turning counter-clockwise on screen.
const float HALF_TURN = static_cast<float>(game::GEOM_PI);

// In the quarter turn the centre is (52, 72) and corner 0 lies at (-32, -32) from it. Turned
// counter-clockwise that offset becomes (-32, 32), which puts the corner at (20, 104). In
// MirroredY the height is 16 * -2 * 2 = -64, so the bottom edge ends above the top one, at 40 - 64
// = -24.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawSpriteCornersTest,
    ::testing::Values(
        SpriteCase{"Upright",
                   10,
                   20,
                   2,
                   2,
                   0,
                   32,
                   48,
                   16,
                   16,
                   {{{20, 40}, {84, 40}, {84, 104}, {20, 104}}, 32 * T, 48 * T, 48 * T, 64 * T},
                   0},
        // A quarter turn counter-clockwise: the picture's top edge is now on the left.
        SpriteCase{"QuarterTurn",
                   10,
                   20,
                   2,
                   2,
                   HALF_TURN / 2,
                   32,
                   48,
                   16,
                   16,
                   {{{20, 104}, {20, 40}, {84, 40}, {84, 104}}, 32 * T, 48 * T, 48 * T, 64 * T},
                   1e-4f},
        // Centre (216, 116), corner 0 at (216 - 8 - 8*sqrt(3), 116 + 8 - 8*sqrt(3)).
        SpriteCase{"SixthOfHalfTurn",
                   100,
                   50,
                   1,
                   1,
                   HALF_TURN / 6,
                   0,
                   0,
                   16,
                   16,
                   {{{194.1436f, 110.1436f},
                     {221.8564f, 94.1436f},
                     {237.8564f, 121.8564f},
                     {210.1436f, 137.8564f}},
                    0,
                    0,
                    16 * T,
                    16 * T},
                   1e-3f},
        SpriteCase{"UnequalScales",
                   0,
                   0,
                   0.5f,
                   3,
                   0,
                   176,
                   32,
                   32,
                   64,
                   {{{0, 0}, {32, 0}, {32, 384}, {0, 384}}, 176 * T, 32 * T, 208 * T, 96 * T},
                   0},
        // A negative scale mirrors: the source's left edge stays at x, the picture runs left.
        SpriteCase{"MirroredX",
                   100,
                   20,
                   -1,
                   1,
                   0,
                   0,
                   0,
                   16,
                   16,
                   {{{200, 40}, {168, 40}, {168, 72}, {200, 72}}, 0, 0, 16 * T, 16 * T},
                   0},
        SpriteCase{"MirroredY",
                   100,
                   20,
                   1,
                   -2,
                   0,
                   0,
                   0,
                   16,
                   16,
                   {{{200, 40}, {232, 40}, {232, -24}, {200, -24}}, 0, 0, 16 * T, 16 * T},
                   0}),
    gfxtest::CaseName());

TEST_F(SpriteTest, MirroredSpritesAreStillDrawn) {
  game::DrawSprite(100, 20, -1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 16, 16, false, false);
  const std::vector<CapturedVertex> draw = TakeDraw();
  ASSERT_EQ(draw.size(), 6u);
  // Mirrored, the triangles wind the other way round and still cover the 32x32 square.
  EXPECT_DOUBLE_EQ(QuadArea(draw), -2.0 * 32 * 32);
  // The draw must reach the device in spite of its reversed winding.
  EXPECT_EQ(graphics.Calls("DrawTriangleList").size(), 1u);
}

struct EmptyCase {
  const char* name;
  float scaleX, scaleY;
  int32_t srcW, srcH;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptySpriteTest : public SpriteTest, public ::testing::WithParamInterface<EmptyCase> {};

// A zero scale or source size still sends six vertices; the quad just collapses onto a line or
// edge. The angle of 0.3 makes sure that turning does not give the collapsed quad any area.
TEST_P(EmptySpriteTest, ZeroScaleOrSizeGivesNoArea) {
  const EmptyCase& c = GetParam();
  game::DrawSprite(40, 30, c.scaleX, c.scaleY, 0.3f, 0, 255, 255, 255, 255, 16, 16, c.srcW, c.srcH,
                   false, false);
  const std::vector<CapturedVertex> draw = TakeDraw();
  ASSERT_EQ(draw.size(), 6u);
  EXPECT_NEAR(QuadArea(draw), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptySpriteTest,
                         ::testing::Values(EmptyCase{"ScaleX", 0, 1, 16, 16},
                                           EmptyCase{"ScaleY", 1, 0, 16, 16},
                                           EmptyCase{"Width", 1, 1, 0, 16},
                                           EmptyCase{"Height", 1, 1, 16, 0}),
                         gfxtest::CaseName());

// The rectangle at (5, 5), 30 by 10, becomes (10, 10) to (70, 30). The colour arguments come as
// red, green, blue, alpha and are packed with alpha on top: 40, 10, 20, 30 give 0x28, 0x0A, 0x14,
// 0x1E.
TEST_F(SpriteTest, FillRectCutsTheWhiteTexelToTheDoubledRectangle) {
  game::FillRect(5, 5, 30, 10, 10, 20, 30, 40, false);
  ExpectQuad(TakeDraw(), {{{10, 10}, {70, 10}, {70, 30}, {10, 30}}, 150 * T, 8 * T, 151 * T, 9 * T},
             0x280A141Eu);
  // Filter 1 is point sampling. The source is a single texel, and linear filtering could blend its
  // neighbours into the fill.
  EXPECT_EQ(graphics.Calls("SetTextureStageState 0 MagFilter"),
            Strings{"SetTextureStageState 0 MagFilter 1"});
}

struct TintCase {
  const char* name;
  int32_t red, green, blue, alpha;
  uint32_t packed;
};

void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

class TintTest : public SpriteTest, public ::testing::WithParamInterface<TintCase> {};

// The low eight bits of each channel are kept, without clamping. 256 becomes 0 and 300 becomes
// 0x2C, while -1 becomes 0xFF and -255 becomes 1. Callers that want a colour to stop at full
// brightness have to limit it themselves.
TEST_P(TintTest, ChannelsAreTakenModulo256) {
  const TintCase& c = GetParam();
  game::DrawSprite(0, 0, 1, 1, 0, 0, c.red, c.green, c.blue, c.alpha, 0, 0, 16, 16, false, false);
  // Run with the same channels as the sprite, so that both functions are held to the same packing.
  game::FillRect(0, 0, 1, 1, c.red, c.green, c.blue, c.alpha, false);
  ASSERT_EQ(graphics.draws.size(), 2u);
  for (const std::vector<CapturedVertex>& draw : graphics.draws) {
    for (const CapturedVertex& vertex : draw) EXPECT_EQ(vertex.diffuse, c.packed);
  }
}

// The extremes guard against a carry or sign bit spilling into a neighbouring channel: INT32_MIN
// gives 0x00 and INT32_MAX gives 0xFF.
INSTANTIATE_TEST_SUITE_P(Cases, TintTest,
                         ::testing::Values(TintCase{"White", 255, 255, 255, 255, 0xFFFFFFFFu},
                                           TintCase{"Small", 1, 2, 3, 4, 0x04010203u},
                                           TintCase{"Above255", 256, 257, 511, 300, 0x2C0001FFu},
                                           TintCase{"Negative", -1, -256, -255, 0, 0x00FF0001u},
                                           TintCase{"Extremes", INT32_MIN, INT32_MAX, 0, -1,
                                                    0xFF00FF00u}),
                         gfxtest::CaseName());

// The colour arrives already packed, alpha in the top byte, and no channel is taken apart or
// limited on the way.
TEST_F(SpriteTest, DrawSpritePackedStoresTheColourUnchanged) {
  game::DrawSpritePacked(0, 0, 1, 1, 0, 0, 0x12345678u, 0, 0, 16, 16, false, false);
  const std::vector<CapturedVertex> draw = TakeDraw();
  ASSERT_EQ(draw.size(), 6u);
  for (const CapturedVertex& vertex : draw) EXPECT_EQ(vertex.diffuse, 0x12345678u);
}

// No doubling and no turning here: the caller gives final pixel positions, and the four corners
// need not form a rectangle. The source arguments are position and size, so x 16 with width 32
// ends at texel 48.
TEST_F(SpriteTest, DrawQuadTakesItsCornersAsTheyAre) {
  game::DrawQuad(1.5f, 2, 300, 3, 310, 400, -5, 390, 0, 0x80FF0000u, 16, 32, 32, 16, false, false);
  ExpectQuad(TakeDraw(),
             {{{1.5f, 2}, {300, 3}, {310, 400}, {-5, 390}}, 16 * T, 32 * T, 48 * T, 48 * T},
             0x80FF0000u);
}

TEST_F(SpriteTest, ABeamToTheRightHasCornersZeroAndOneBelowTheLine) {
  // The half width of 8 is in pixels, like the end points, so the beam is 16 high. Its picture is
  // a fixed 16x16 area of the atlas from (112, 48), stretched over the whole length.
  game::DrawBeam(100, 50, 200, 50, 8, 0xFFFFFFFFu, true, true);
  ExpectQuad(TakeDraw(),
             {{{100, 58}, {200, 58}, {200, 42}, {100, 42}}, 112 * T, 48 * T, 128 * T, 64 * T},
             0xFFFFFFFFu);
}

struct BeamCase {
  const char* name;
  float x0, y0, x1, y1, halfWidth;
  Point corner[4];
};

void PrintTo(const BeamCase& c, std::ostream* os) { *os << c.name; }

class DrawBeamTest : public SpriteTest, public ::testing::WithParamInterface<BeamCase> {};

// For a unit direction (dx, dy) the offset is halfWidth * (-dy, dx). Corners 0 and 1 are the start
// and end plus the offset, corners 2 and 3 the end and start minus it. Diagonal: direction (0.6,
// 0.8) and half width 5 give (-4, 3), so corner 0 is (-4, 3) and corner 2 is (34, 37). A beam
// without length has no direction, and its offset must come out as zero, not as a division by
// zero.
TEST_P(DrawBeamTest, OffsetsTheEndsAQuarterTurnClockwise) {
  const BeamCase& c = GetParam();
  game::DrawBeam(c.x0, c.y0, c.x1, c.y1, c.halfWidth, 0xFF00FF00u, false, false);
  ExpectQuad(
      TakeDraw(),
      {{c.corner[0], c.corner[1], c.corner[2], c.corner[3]}, 112 * T, 48 * T, 128 * T, 64 * T},
      0xFF00FF00u, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawBeamTest,
    ::testing::Values(
        BeamCase{"Down", 10, 10, 10, 90, 4, {{6, 10}, {6, 90}, {14, 90}, {14, 10}}},
        BeamCase{"Left", 200, 50, 100, 50, 2, {{200, 48}, {100, 48}, {100, 52}, {200, 52}}},
        // Diagonal 3-4-5: the unit offset across it is (-0.8, 0.6) down-left.
        BeamCase{"Diagonal", 0, 0, 30, 40, 5, {{-4, 3}, {26, 43}, {34, 37}, {4, -3}}},
        // Equal end points: all four corners on the point, nothing to see.
        BeamCase{"Point", 50, 60, 50, 60, 8, {{50, 60}, {50, 60}, {50, 60}, {50, 60}}}),
    gfxtest::CaseName());

struct StateCase {
  const char* name;
  // Takes no arguments, so that functions with different parameter lists fit in one table.
  std::function<void()> draw;
  Strings log;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class QuadStatesTest : public SpriteTest, public ::testing::WithParamInterface<StateCase> {};

// The full log is compared, which also proves that a draw relies on no state set by an earlier
// one.
TEST_P(QuadStatesTest, SetsEveryStateItDrawsWithInOrder) {
  GetParam().draw();
  EXPECT_EQ(graphics.log, GetParam().log);
}

// Builds the expected log of one draw. Filter 1 is point and 2 is linear, used for all three
// filters alike. Additive drawing uses blend factor 2 on both sides, ordinary blending 5 and 6.
// Depth writing is off during the draw and switched on again after it, and the texture is unbound
// at the end, so later code must bind its own.
Strings States(int filter, bool additive, const std::string& texture) {
  const std::string f = std::to_string(filter);
  return {"SetTextureStageState 0 MagFilter " + f,
          "SetTextureStageState 0 MinFilter " + f,
          "SetTextureStageState 0 MipFilter " + f,
          "SetRenderState ZWriteEnable 0",
          "SetRenderState AlphaBlendEnable 1",
          additive ? "SetRenderState SrcBlend 2" : "SetRenderState SrcBlend 5",
          additive ? "SetRenderState DestBlend 2" : "SetRenderState DestBlend 6",
          "SetTexture 0 " + texture,
          "SetVertexFormat 0x1c4",
          "DrawTriangleList 2 32",
          "SetRenderState ZWriteEnable 1",
          "SetTexture 0 none"};
}

const std::string ATLAS = "texture files/system.dds";

INSTANTIATE_TEST_SUITE_P(
    Calls, QuadStatesTest,
    ::testing::Values(
        StateCase{"SpritePointBlended",
                  [] {
                    // The last two arguments are additive and then linear, in that order, in every
                    // drawing function that takes both. FillRect has the additive one alone and
                    // stays with point sampling.
                    game::DrawSprite(0, 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 16, 16, false,
                                     false);
                  },
                  States(1, false, ATLAS)},
        StateCase{"SpriteLinearAdditive",
                  [] {
                    game::DrawSprite(0, 0, 1, 1, 1, 0, 255, 255, 255, 255, 0, 0, 16, 16, true,
                                     true);
                  },
                  States(2, true, ATLAS)},
        StateCase{"PackedLinearBlended",
                  [] { game::DrawSpritePacked(0, 0, 1, 1, 0, 0, 1, 0, 0, 16, 16, false, true); },
                  States(2, false, ATLAS)},
        StateCase{"FillRectAdditive", [] { game::FillRect(0, 0, 4, 4, 1, 2, 3, 4, true); },
                  States(1, true, ATLAS)},
        StateCase{"QuadPointAdditive",
                  [] { game::DrawQuad(0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 16, 16, true, false); },
                  States(1, true, ATLAS)},
        StateCase{"BeamLinearBlended", [] { game::DrawBeam(0, 0, 10, 10, 2, 1, false, true); },
                  States(2, false, ATLAS)}),
    gfxtest::CaseName());

TEST_F(SpriteTest, ASlotWhoseLoadFailedIsDrawnUnbound) {
  // StartUp has loaded the atlas already, so it is loaded a second time with the file missing,
  // which leaves slot 0 empty.
  graphics.missingFiles = {"files/system.dds"};
  game::LoadSystemTextures();
  graphics.log.clear();
  // The draw is not skipped: the states and triangles are the same as usual, with no texture
  // bound.
  game::DrawSprite(0, 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 16, 16, false, false);
  EXPECT_EQ(graphics.log, States(1, false, "none"));
}

struct ResetCase {
  const char* name;
  std::function<void()> draw;
  // Differs from the reset value 0xFFFFFFFF in each row, so a draw that reset the state too early
  // would be caught.
  uint32_t colour;  // what the draw must have used before the reset
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class SpriteStateResetTest : public SpriteTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(SpriteStateResetTest, HoldsItsResetValuesAfterTheDraw) {
  const ResetCase& c = GetParam();
  c.draw();
  const std::vector<CapturedVertex> draw = TakeDraw();
  ASSERT_EQ(draw.size(), 6u);
  // Checked before the state itself: the vertices must carry the requested colour, which shows
  // that the reset came after the draw had used it.
  EXPECT_EQ(draw[0].diffuse, c.colour);
  EXPECT_EQ(game::SpriteState.angle, 0.0f);
  EXPECT_EQ(game::SpriteState.scaleX, 1.0f);
  EXPECT_EQ(game::SpriteState.scaleY, 1.0f);
  EXPECT_EQ(game::SpriteState.colour, 0xFFFFFFFFu);
  EXPECT_EQ(game::SpriteState.additive, 0);
}

// The sprite, packed and fill rows use additive drawing and, where they can, odd scales and
// angles, so that a field left out of the reset shows up. The quad row uses colour 0, which must
// be drawn as it is and not taken for "no colour given".
INSTANTIATE_TEST_SUITE_P(
    Draws, SpriteStateResetTest,
    ::testing::Values(
        ResetCase{
            "Sprite",
            [] { game::DrawSprite(3, 4, -2, 0.5f, 2, 0, 1, 2, 3, 4, 0, 0, 16, 16, true, true); },
            0x04010203u},
        ResetCase{
            "Packed",
            [] { game::DrawSpritePacked(3, 4, 3, 3, -1, 0, 0x11223344u, 0, 0, 8, 8, true, false); },
            0x11223344u},
        ResetCase{"FillRect", [] { game::FillRect(1, 2, 3, 4, 9, 8, 7, 6, true); }, 0x06090807u},
        ResetCase{"Quad",
                  [] { game::DrawQuad(0, 0, 5, 0, 5, 5, 0, 5, 0, 0x0u, 0, 0, 4, 4, true, true); },
                  0x0u},
        ResetCase{"Beam", [] { game::DrawBeam(0, 0, 9, 9, 3, 0x7F7F7F7Fu, true, true); },
                  0x7F7F7F7Fu}),
    gfxtest::CaseName());

// No draw sees an earlier draw's settings, however the state was left.
TEST_F(SpriteTest, ADrawSetsTheStateItUsesWhateverWasThere) {
  // Left-over values that would show in the corners, the colour or the blend mode if the next draw
  // failed to set one of them. The expected quad is the same as in the Upright case.
  game::SpriteState = {1.0f, 5.0f, -3.0f, 0x01020304u, 1};
  game::DrawSprite(10, 20, 2, 2, 0, 0, 255, 255, 255, 255, 32, 48, 16, 16, false, false);
  ExpectQuad(TakeDraw(),
             {{{20, 40}, {84, 40}, {84, 104}, {20, 104}}, 32 * T, 48 * T, 48 * T, 64 * T},
             0xFFFFFFFFu);
  // Source blend 5 is the ordinary mode, so the additive flag left above had no effect.
  EXPECT_EQ(graphics.Calls("SetRenderState SrcBlend"), Strings{"SetRenderState SrcBlend 5"});
}

}  // namespace
