#include "garden/scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/random.h"
#include "garden/garden_state.h"
#include "gfx_test_support.h"
#include "input/input.h"
#include "sjis.h"
#include "support/title_texts.h"

namespace {

using fakes::CapturedVertex;
using gfxtest::Sprite;
using gfxtest::Text;
using testsupport::Sjis;
using Strings = std::vector<std::string>;

class SceneTest : public gfxtest::GfxTest {
 protected:
  SceneTest() { ResetLayers(); }
  ~SceneTest() override { ResetLayers(); }
  // The graphics fixture puts its own layers back.
  static void ResetLayers() {
    game::ResetGardenLayer();
    game::ResetInputLayer();
  }
  void SetUp() override { StartUp(); }

  // What was drawn since the last call, as DrawList writes it.
  Strings Drawn() {
    Strings list = gfxtest::DrawList(graphics);
    graphics.log.clear();
    graphics.draws.clear();
    return list;
  }

  // The background's 320 tiles, as DrawBackground draws them.
  Strings Background() {
    game::DrawBackground();
    return Drawn();
  }

  // One frame with the mouse at logical (x, y), held or not, clicked or not.
  Strings Frame(int32_t x, int32_t y, bool held, bool clicked = false) {
    game::InputHeld.mouseX = x;
    game::InputHeld.mouseY = y;
    game::InputHeld.mouseLeft = held ? 1 : 0;
    game::InputPressed.mouseLeft = clicked ? 1 : 0;
    EXPECT_FALSE(game::RunGameFrame());
    game::InputPressed.mouseLeft = 0;
    return Drawn();
  }

  // An empty field with one plant.
  static void PlantOne(int32_t column, int32_t row, int32_t stage, uint32_t colour) {
    game::ResetGarden();
    game::GardenCell& cell = game::GardenGrid[row][column];
    cell.stage = stage;
    cell.timer = 0;
    cell.red = static_cast<int32_t>(colour >> 16 & 255);
    cell.green = static_cast<int32_t>(colour >> 8 & 255);
    cell.blue = static_cast<int32_t>(colour & 255);
  }

  // The stage-s plant's two layers at cell (column, row), as the field places them.
  static Strings PlantAt(int32_t column, int32_t row, int32_t stage, uint32_t tint,
                         int32_t drop = 0) {
    const double x = 16 * column, y = 16 * row + (column % 2 == 0 ? 2 : -2);
    return {Sprite(x, y, 2, 2, 0xFFFFFFFFu, 16 * stage, 16),
            Sprite(x, y + drop, 2, 2, tint, 16 * stage, 0)};
  }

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
      {0, 0, Argb(255, 255, 200, 40), 0},     // top-left soil
      {0, 15, Argb(255, 225, 200, 40), 0},    // last soil column
      {0, 16, Argb(255, 223, 200, 40), 64},   // first palette-strip column
      {3, 5, Argb(255, 245, 170, 47), 0},     // (3 * 5) / 2 truncates to 7
      {15, 19, Argb(255, 217, 50, 182), 64},  // the row below the screen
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
      {14, 0, 9, 1, 10, 20, 30, 2 * (0 + 2), Argb(255, 10, 20, 30)},    // spent: stage-9 pictures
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
      "SetTextureStageState 0 MagFilter", "SetTextureStageState 0 MinFilter",
      "SetTextureStageState 0 MipFilter", "SetRenderState AlphaBlendEnable",
      "SetRenderState SrcBlend",          "SetRenderState DestBlend"};
  std::map<std::string, std::string> current;
  std::vector<std::vector<std::string>> draws;
  for (const std::string& line : log) {
    for (const std::string& state : WATCHED) {
      if (line.rfind(state + " ", 0) == 0) current[state] = line;
    }
    if (line.rfind("DrawTriangleList", 0) != 0) continue;
    std::vector<std::string>& at = draws.emplace_back();
    for (const std::string& state : WATCHED)
      at.push_back(current.count(state) ? current[state] : state + " unset");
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
  for (int tile = 0; tile < 320; ++tile)
    EXPECT_EQ(states[draw++], expected) << "background tile " << tile;
  EXPECT_EQ(states[draw++], smoothedAdditive);
  for (int layer = 0; layer < 2; ++layer)
    EXPECT_EQ(states[draw++], expected) << "plant layer " << layer;
  EXPECT_EQ(states[draw++], smoothedAdditive);
  for (int layer = 0; layer < 2; ++layer)
    EXPECT_EQ(states[draw++], expected) << "spent plant layer " << layer;
}

}  // namespace

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

Strings Concat(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The palette's icons, then the highlight over the tool at the blink counter's tint.
Strings Palette(int32_t tool, int32_t blink) {
  return {
      Sprite(256, 0, 4, 4, 0xFFFF0000u, 48, 32),
      Sprite(256, 48, 4, 4, 0xFF00FF00u, 48, 32),
      Sprite(256, 96, 4, 4, 0xFF0000FFu, 48, 32),
      Sprite(256, 144, 4, 4, WHITE, 80, 32),
      Sprite(256, 192, 4, 4, WHITE, 96, 32),
      Sprite(256, 48 * tool, 4, 4, 0xFFFFFF00u | static_cast<uint32_t>(255 - 10 * blink), 16, 32)};
}

Strings SeedCursor(int32_t x, int32_t y, bool held) {
  return {Sprite(x, y, 1, 1, WHITE, 32, held ? 48 : 32)};
}

// The title's texts as they read; the game holds them in Shift-JIS.
Strings TitleTexts() {
  const std::string title = Sjis(support::TITLE_TEXT);
  Strings texts = {Text(32, 210, 66, 0x640A0A0Au, title), Text(32, 212, 68, 0x280A0A0Au, title),
                   Text(32, 208, 64, WHITE, title)};
  for (int i = 0; i < 8; ++i) {
    const std::string line = Sjis(support::INSTRUCTION_LINES[i]);
    texts.push_back(Text(16, 167, 180 + 24 * i, 0x64000000u, line));
    texts.push_back(Text(16, 166, 180 + 24 * i, WHITE, line));
  }
  return texts;
}

// The title: background, title and instructions, the seed cursor following the mouse with
// its held frame while the button is down; nothing changes until a click.
TEST_F(SceneTest, TheTitleShowsItsTextsOverTheBackgroundAndTheSeedCursor) {
  const Strings background = Background();
  EXPECT_EQ(Frame(100, 50, false), Concat({background, TitleTexts(), SeedCursor(100, 50, false)}));
  EXPECT_EQ(Frame(300, 200, true), Concat({background, TitleTexts(), SeedCursor(300, 200, true)}));
  EXPECT_EQ(game::Scene, game::SceneKind::Title);
  EXPECT_EQ(game::GardenGrid[0][0].stage, 0);  // untouched: still the zeroed grid
}

// The tick of the click still shows the title; the next one the emptied garden, where the
// button still held over the soil sows a seed of the red tool.
TEST_F(SceneTest, AClickOnTheTitleEmptiesTheGardenAndShowsItFromTheNextTick) {
  const Strings background = Background();
  EXPECT_EQ(Frame(100, 100, true, true),
            Concat({background, TitleTexts(), SeedCursor(100, 100, true)}));
  EXPECT_EQ(game::Scene, game::SceneKind::Garden);
  for (const auto& row : game::GardenGrid) {
    for (const game::GardenCell& cell : row) ASSERT_EQ(cell.stage, game::STAGE_EMPTY);
  }

  // (100, 100) is over cell (5, 5).
  EXPECT_EQ(Frame(100, 100, true), Concat({background, PlantAt(5, 5, 0, 0xFFFF0000u), Palette(0, 1),
                                           SeedCursor(100, 100, true)}));
  EXPECT_EQ(game::GardenGrid[5][5].stage, 0);
}

TEST_F(SceneTest, ButtonOneStartsTheGardenAndANewPressElsewhereDoesNothing) {
  game::InputPressed.buttons[0] = 1;
  Frame(10, 10, false);
  EXPECT_EQ(game::Scene, game::SceneKind::Garden);
  EXPECT_EQ(game::GardenGrid[0][0].stage, game::STAGE_EMPTY);

  game::InputPressed.buttons[1] = 1;  // X
  game::InputPressed.buttons[0] = 0;
  Frame(10, 10, false);
  EXPECT_EQ(game::Scene, game::SceneKind::Garden);
}

// Each living cell in the growth pass's order, its colour layer dropped while it bobs, then
// the palette and the cursor; the blink counter steps once a frame.
TEST_F(SceneTest, TheGardenDrawsTheFieldThenThePaletteThenTheCursor) {
  const Strings background = Background();
  game::Scene = game::SceneKind::Garden;
  game::ResetGarden();
  game::GardenGrid[3][1] = {1, 3, 10, 4, 200, 100, 50, 5};  // bobbing: drop 4 / 2 % 3 = 2
  game::GardenGrid[3][0] = {0, 3, 10, 2, 10, 20, 30, 0};
  game::GardenGrid[0][14] = {14, 0, 10, 6, -1, 256, 7, 0};  // low 8 bits of each channel
  game::Tool = game::ToolKind::BlueSeed;
  game::PaletteBlinkCounter = 14;
  EXPECT_EQ(
      Frame(300, 230, false),
      Concat({background, PlantAt(14, 0, 6, 0xFFFF0007u), PlantAt(0, 3, 2, 0xFF0A141Eu),
              PlantAt(1, 3, 4, 0xFFC86432u, 2), Palette(2, 15), SeedCursor(300, 230, false)}));
  EXPECT_EQ(Frame(300, 230, false),
            Concat({background, PlantAt(14, 0, 6, 0xFFFF0007u), PlantAt(0, 3, 2, 0xFF0A141Eu),
                    PlantAt(1, 3, 4, 0xFFC86432u, 1), Palette(2, 0), SeedCursor(300, 230, false)}));
}

// Clicks on the palette by cursor position: bands of 48 from y 16, the first reaching up to
// the top; x must be past 256; y 256 and below the screen do nothing.
TEST_F(SceneTest, AClickOnThePaletteSelectsTheToolOfItsBand) {
  struct Case {
    int32_t x, y;
    int32_t tool;  // after the click, from the blue seed
  };
  const Case cases[] = {
      {256, 100, 2}, {257, 100, 1}, {319, 0, 0},   {257, 15, 0},  {257, 63, 0},
      {257, 64, 1},  {257, 111, 1}, {257, 112, 2}, {257, 159, 2}, {257, 160, 3},
      {300, 207, 3}, {257, 256, 2}, {640, 480, 2}, {100, 100, 2},
  };
  game::Scene = game::SceneKind::Garden;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
    game::ResetGarden();
    game::Tool = game::ToolKind::BlueSeed;
    game::PaletteBlinkCounter = 0;
    const Strings drawn = Frame(c.x, c.y, true, true);
    EXPECT_EQ(game::Tool, static_cast<game::ToolKind>(c.tool));
    // The click's frame still highlights the old tool; the next one the new.
    const Strings palette = Palette(2, 1);
    ASSERT_GE(drawn.size(), 7u);
    EXPECT_EQ(drawn[drawn.size() - 2], palette.back());
    const Strings next = Frame(c.x, c.y, true);
    ASSERT_GE(next.size(), 7u);
    EXPECT_EQ(next[next.size() - 2], Palette(c.tool, 2).back());
  }
}

// The reset band empties the field after this tick's field was drawn, and keeps the tool.
TEST_F(SceneTest, TheResetBandEmptiesTheGardenAndKeepsTheToolAndItsHighlight) {
  const Strings background = Background();
  game::Scene = game::SceneKind::Garden;
  for (const int32_t y : {208, 255}) {
    SCOPED_TRACE(testing::Message() << "click at y " << y);
    PlantOne(2, 2, 3, 0x00FF00u);
    game::Tool = game::ToolKind::WateringCan;
    game::PaletteBlinkCounter = 0;
    const Strings canUp = {Sprite(300, y - 16, 1, 1, WHITE, 80, 32)};
    EXPECT_EQ(Frame(300, y, false, true),
              Concat({background, PlantAt(2, 2, 3, 0xFF00FF00u), Palette(3, 1), canUp}));
    EXPECT_EQ(game::Tool, game::ToolKind::WateringCan);
    EXPECT_EQ(game::GardenGrid[2][2].stage, game::STAGE_EMPTY);
    EXPECT_EQ(Frame(300, y, false), Concat({background, Palette(3, 2), canUp}));
  }
}

// The palette answers only the tick of the click, not a button held onto it.
TEST_F(SceneTest, HoldingTheButtonAndSlidingOntoThePaletteSelectsNothing) {
  game::Scene = game::SceneKind::Garden;
  game::ResetGarden();
  Frame(200, 100, true, true);  // the click lands on the soil
  for (int32_t y : {100, 130, 180, 230}) Frame(300, y, true);
  EXPECT_EQ(game::Tool, game::ToolKind::RedSeed);
}

// The pouring can's two frames alternate every 5 ticks of a counter that runs in both
// scenes and is never reset: not by leaving the title, changing the tool or letting go.
TEST_F(SceneTest, ThePouringCanAlternatesEveryFiveTicksOfACounterNeverReset) {
  const auto can = [](const Strings& frame) { return frame.back(); };
  const auto pouring = [](int32_t srcY) {
    return Sprite(150, 84, 1, 1, WHITE, 80, srcY, 16, 16, 0.5235988);
  };
  const std::string resting = Sprite(150, 84, 1, 1, WHITE, 80, 32);

  for (int tick = 0; tick < 3; ++tick) Frame(150, 100, false);  // title: counter 1, 2, 3
  game::Scene = game::SceneKind::Garden;
  game::ResetGarden();
  game::Tool = game::ToolKind::WateringCan;
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(32));  // 4
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(48));  // 5
  EXPECT_EQ(can(Frame(150, 100, false)), resting);     // 6
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(48));  // 7
  game::Tool = game::ToolKind::GreenSeed;
  EXPECT_EQ(can(Frame(150, 100, false)), Sprite(150, 100, 1, 1, WHITE, 32, 32));  // 8
  game::Tool = game::ToolKind::WateringCan;
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(48));  // 9
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(32));  // 0
  for (int tick = 1; tick <= 4; ++tick) EXPECT_EQ(can(Frame(150, 100, true)), pouring(32)) << tick;
  EXPECT_EQ(can(Frame(150, 100, true)), pouring(48));  // 5
  EXPECT_EQ(game::CursorAnimCounter, 5);
}

}  // namespace
