#include "garden/scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gfx_test_support.h"

namespace {

using fakes::CapturedVertex;

class SceneTest : public gfxtest::GfxTest {
 protected:
  void SetUp() override { StartUp(); }

  // Corner 0 of a draw: its back-buffer top-left, its colour and its source's top-left texel.
  struct Placed {
    float x, y;
    uint32_t colour;
    float srcX, srcY;
  };
  static Placed Corner0(const std::vector<CapturedVertex>& draw) {
    return {draw[0].x, draw[0].y, draw[0].diffuse, draw[0].u * 256.0f, draw[0].v * 256.0f};
  }
};

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

TEST_F(SceneTest, BackgroundTilesRunRowByRowWithTheirTints) {
  game::DrawBackground();
  ASSERT_EQ(graphics.draws.size(), 320u);

  struct Case {
    int i, j;
    uint32_t colour;
    float srcX;
  };
  const Case cases[] = {
      {0, 0, Argb(255, 255, 200, 40), 0},       // top-left soil
      {0, 15, Argb(255, 225, 200, 40), 0},      // last soil column
      {0, 16, Argb(255, 223, 200, 40), 64},     // first palette-strip column
      {3, 5, Argb(255, 245, 170, 47), 0},       // (3 * 5) / 2 truncates to 7
      {15, 19, Argb(255, 217, 50, 182), 64},    // the row below the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.i << ", column " << c.j);
    const Placed p = Corner0(graphics.draws[static_cast<size_t>(c.i * 20 + c.j)]);
    EXPECT_EQ(p.x, 32.0f * static_cast<float>(c.j));
    EXPECT_EQ(p.y, 32.0f * static_cast<float>(c.i));
    EXPECT_EQ(p.colour, c.colour);
    EXPECT_EQ(p.srcX, c.srcX);
    EXPECT_EQ(p.srcY, 32.0f);
    // One tile is 16 logical pixels, 32 in the back buffer.
    EXPECT_EQ(graphics.draws[static_cast<size_t>(c.i * 20 + c.j)][2].x, p.x + 32.0f);
  }
}

TEST_F(SceneTest, PlantsStandHigherInOddColumnsAndDrawBaseThenTintedColourLayer) {
  struct Case {
    int32_t column, row, stage, drop;
    int32_t red, green, blue;
    float baseY;  // back-buffer y of the base layer
    uint32_t tint;
  };
  const Case cases[] = {
      {0, 3, 4, 0, 255, 0, 0, 2 * (16 * 3 + 2), Argb(255, 255, 0, 0)},
      {1, 3, 4, 2, 0, 255, 0, 2 * (16 * 3 - 2), Argb(255, 0, 255, 0)},
      {14, 0, 9, 1, 10, 20, 30, 2 * (0 + 2), Argb(255, 10, 20, 30)},  // spent: stage-9 pictures
      {1, 0, 0, 0, -1, 256, 511, 2 * (0 - 2), Argb(255, 255, 0, 255)},  // low 8 bits only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.row);
    graphics.draws.clear();
    game::GardenCell cell{c.column, c.row, 0, c.stage, c.red, c.green, c.blue, 0};
    game::DrawGardenCell(c.column, c.row, cell, c.drop);
    ASSERT_EQ(graphics.draws.size(), 2u);

    const Placed base = Corner0(graphics.draws[0]);
    const Placed colour = Corner0(graphics.draws[1]);
    EXPECT_EQ(base.x, 32.0f * static_cast<float>(c.column));
    EXPECT_EQ(base.y, c.baseY);
    EXPECT_EQ(base.colour, 0xFFFFFFFFu);
    EXPECT_EQ(base.srcX, 16.0f * static_cast<float>(c.stage));
    EXPECT_EQ(base.srcY, 16.0f);

    EXPECT_EQ(colour.x, base.x);
    EXPECT_EQ(colour.y, base.y + 2.0f * static_cast<float>(c.drop));
    EXPECT_EQ(colour.colour, c.tint);
    EXPECT_EQ(colour.srcX, base.srcX);
    EXPECT_EQ(colour.srcY, 0.0f);
    // Scale 2: a 16-texel source covers 32 logical, 64 back-buffer pixels.
    EXPECT_EQ(graphics.draws[1][2].x - colour.x, 64.0f);
  }
}

// The filter and blend states in force at each draw: for each one watched, the last log line
// that set it before the draw.
std::vector<std::vector<std::string>> StatesAtEachDraw(const std::vector<std::string>& log) {
  static const std::vector<std::string> WATCHED = {
      "SetTextureStageState 0 MagFilter", "SetTextureStageState 0 MinFilter", "SetTextureStageState 0 MipFilter",
      "SetRenderState AlphaBlendEnable",  "SetRenderState SrcBlend",          "SetRenderState DestBlend"};
  std::map<std::string, std::string> current;
  std::vector<std::vector<std::string>> draws;
  for (const std::string& line : log) {
    for (const std::string& state : WATCHED) {
      if (line.rfind(state + " ", 0) == 0) current[state] = line;
    }
    if (line.rfind("DrawTriangleList", 0) != 0) continue;
    std::vector<std::string>& at = draws.emplace_back();
    for (const std::string& state : WATCHED) at.push_back(current.count(state) ? current[state] : state + " unset");
  }
  return draws;
}

std::vector<std::string> FilterAndBlend(int filter, int srcBlend, int destBlend) {
  const std::string f = std::to_string(filter);
  return {"SetTextureStageState 0 MagFilter " + f,
          "SetTextureStageState 0 MinFilter " + f,
          "SetTextureStageState 0 MipFilter " + f,
          "SetRenderState AlphaBlendEnable 1",
          "SetRenderState SrcBlend " + std::to_string(srcBlend),
          "SetRenderState DestBlend " + std::to_string(destBlend)};
}

// The field's pixel art is point-sampled (filter 1) and blended by its texels' alpha (source
// alpha 5, its inverse 6), never smoothed (2) or added (blend 2, 2).
TEST_F(SceneTest, EveryFieldDrawIsPointSampledAndAlphaBlended) {
  const std::vector<std::string> expected = FilterAndBlend(1, 5, 6);
  const std::vector<std::string> smoothedAdditive = FilterAndBlend(2, 2, 2);
  // A smoothed additive draw before each, so that no state is left over for a draw to pass on.
  const auto smoothedAdditiveDraw = [] {
    game::DrawSprite(0, 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 16, 16, true, true);
  };
  smoothedAdditiveDraw();
  game::DrawBackground();
  smoothedAdditiveDraw();
  game::DrawGardenCell(3, 4, game::GardenCell{3, 4, 0, 5, 10, 20, 30, 4}, 1);
  smoothedAdditiveDraw();
  game::DrawGardenCell(14, 13, game::GardenCell{14, 13, 0, 9, 255, 255, 255, 0}, 0);

  const std::vector<std::vector<std::string>> states = StatesAtEachDraw(graphics.log);
  ASSERT_EQ(states.size(), 1u + 320u + 1u + 2u + 1u + 2u);
  size_t draw = 0;
  EXPECT_EQ(states[draw++], smoothedAdditive);
  for (int tile = 0; tile < 320; ++tile) EXPECT_EQ(states[draw++], expected) << "background tile " << tile;
  EXPECT_EQ(states[draw++], smoothedAdditive);
  for (int layer = 0; layer < 2; ++layer) EXPECT_EQ(states[draw++], expected) << "plant layer " << layer;
  EXPECT_EQ(states[draw++], smoothedAdditive);
  for (int layer = 0; layer < 2; ++layer) EXPECT_EQ(states[draw++], expected) << "spent plant layer " << layer;
}

}  // namespace
