/*
 * Makes one still picture of a garden in two steps that share only the global grid. Planting seeds
 * the random source, fills the grid and steps it forward; drawing reads the grid and changes none
 * of it, so it shows whatever the last planting or tick left there.
 */
#include "tools/sample/sample_frame.h"

#include <cstdint>

#include "core/random.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "geom/geom.h"
#include "gfx/sprite.h"

namespace sample {

namespace {

// Long enough for a few mixes along the borders of the colour patches; much longer and every
// plant mixes towards black.
constexpr int32_t GROWING_TICKS = 72;
constexpr int32_t PALETTE_X = 256;
constexpr int32_t ICON_STEP = 48;
constexpr float ICON_SCALE = 4.0f;

// One palette picture: its left edge in the atlas and its tint. The first three entries share a
// source and differ only in tint.
struct Icon {
  int32_t srcX;
  int32_t red, green, blue;
};
constexpr Icon PALETTE[] = {
    {48, 255, 0, 0}, {48, 0, 255, 0}, {48, 0, 0, 255}, {80, 255, 255, 255}, {96, 255, 255, 255},
};

// Puts an empty cell back to stage 0 but keeps its colour and timer.
void Resow(int32_t column, int32_t row, const game::GardenCell& cell, int32_t) {
  if (cell.stage == game::STAGE_EMPTY) game::GardenGrid[row][column].stage = 0;
}

void DrawIcon(int32_t y, int32_t srcX, int32_t srcY, int32_t red, int32_t green, int32_t blue) {
  game::DrawSprite(PALETTE_X, static_cast<float>(y), ICON_SCALE, ICON_SCALE, 0.0f, 0, red, green,
                   blue, 255, srcX, srcY, 16, 16, false, false);
}

}  // namespace

void PlantSampleGarden(unsigned seed) {
  game::SeedRandom(seed);
  game::ResetGarden();
  for (int32_t row = 0; row < game::GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < game::GARDEN_COLUMNS; ++column) {
      game::GardenCell& cell = game::GardenGrid[row][column];
      // The stage is drawn before the timer; swapping the two draws would change the garden a seed
      // gives.
      cell.stage = game::Random() % game::STAGE_EMPTY;
      cell.timer = game::Random() % game::TIMER_PERIOD;
      // Patches of one seed colour.
      const auto tool = static_cast<game::ToolKind>((column / 5 + row / 5) % 3);
      // Column 7, row 12 gives (1 + 2) % 3 = 0, the same tool as the corner patch, while patches
      // sharing an edge differ.
      cell.red = tool == game::ToolKind::RedSeed ? 255 : 0;
      cell.green = tool == game::ToolKind::GreenSeed ? 255 : 0;
      cell.blue = tool == game::ToolKind::BlueSeed ? 255 : 0;
    }
  }
  for (int32_t tick = 0; tick < GROWING_TICKS; ++tick) {
    game::StepGarden(false, 0, 0, game::ToolKind::RedSeed, 1, Resow);
  }
}

void DrawSampleFrame() {
  game::DrawBackground();
  for (int32_t row = 0; row < game::GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < game::GARDEN_COLUMNS; ++column) {
      const game::GardenCell& cell = game::GardenGrid[row][column];
      if (cell.stage != game::STAGE_EMPTY)
        game::DrawGardenCell(column, row, cell, (row + column) % 3);
    }
  }
  // The bound must match the number of PALETTE entries.
  for (int32_t k = 0; k < 5; ++k) {
    const Icon& icon = PALETTE[k];
    DrawIcon(ICON_STEP * k, icon.srcX, 32, icon.red, icon.green, icon.blue);
  }
  // Drawn after the icons to lie over them. Its height comes from the ToolKind value, so PALETTE
  // must keep that order.
  DrawIcon(ICON_STEP * static_cast<int32_t>(game::ToolKind::WateringCan), 16, 32, 255, 255, 155);
  // Tilted by 30 degrees and drawn last, above everything else.
  game::DrawSprite(150, 104, 1, 1, static_cast<float>(game::GEOM_PI / 6), 0, 255, 255, 255, 255, 80,
                   48, 16, 16, false, false);
}

}  // namespace sample
