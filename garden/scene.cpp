#include "garden/scene.h"

#include "core/random.h"
#include "gfx/sprite.h"

namespace game {

namespace {

constexpr int32_t ATLAS_SLOT = 0;
constexpr int32_t SOIL_X = 0, SOIL_Y = 32;
constexpr int32_t STRIP_X = 64, STRIP_Y = 32;
constexpr int32_t COLOUR_LAYER_Y = 0;
constexpr int32_t BASE_LAYER_Y = 16;
constexpr float PLANT_SCALE = 2.0f;
constexpr int32_t TICKS_PER_SOWING = 12;

int32_t FrameCount = 0;

// Wraps like 32-bit hardware: a stage loaded from a file may be anything.
int32_t StageSourceX(int32_t stage) {
  return static_cast<int32_t>(static_cast<uint32_t>(stage) * static_cast<uint32_t>(TILE_SIZE));
}

void DrawTile(int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue, int32_t srcX,
              int32_t srcY) {
  DrawSprite(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, 0.0f, ATLAS_SLOT, red,
             green, blue, 255, srcX, srcY, TILE_SIZE, TILE_SIZE, false, false);
}

}  // namespace

void DrawBackground() {
  for (int32_t i = 0; i < BACKGROUND_ROWS; ++i) {
    for (int32_t j = 0; j < BACKGROUND_COLUMNS; ++j) {
      const bool soil = j < FIELD_COLUMNS;
      DrawTile(TILE_SIZE * j, TILE_SIZE * i, 255 - 2 * j, 200 - 10 * i, i * j / 2 + 40,
               soil ? SOIL_X : STRIP_X, soil ? SOIL_Y : STRIP_Y);
    }
  }
}

// column, row and drop come from the growth pass, always in range; the cell may not be.
void DrawGardenCell(int32_t column, int32_t row, const GardenCell& cell, int32_t drop) {
  // Neighbouring columns stand four pixels apart in height.
  const float x = static_cast<float>(TILE_SIZE * column);
  const int32_t y = TILE_SIZE * row + (column % 2 == 0 ? 2 : -2);
  const int32_t srcX = StageSourceX(cell.stage);
  DrawSprite(x, static_cast<float>(y), PLANT_SCALE, PLANT_SCALE, 0.0f, ATLAS_SLOT, 255, 255,
             255, 255, srcX, BASE_LAYER_Y, TILE_SIZE, TILE_SIZE, false, false);
  DrawSprite(x, static_cast<float>(y + drop), PLANT_SCALE, PLANT_SCALE, 0.0f, ATLAS_SLOT,
             cell.red & 0xFF, cell.green & 0xFF, cell.blue & 0xFF, 255, srcX, COLOUR_LAYER_Y,
             TILE_SIZE, TILE_SIZE, false, false);
}

void RunGameFrame() {
  DrawBackground();
  const bool sow = ++FrameCount % TICKS_PER_SOWING == 0;
  const int32_t column = Random() % GARDEN_COLUMNS;
  const int32_t row = Random() % GARDEN_ROWS;
  const int32_t tool = Random() % 3;
  StepGarden(sow, TILE_SIZE * column + TILE_SIZE / 2, TILE_SIZE * row + TILE_SIZE, tool,
             GrowthSpeed, DrawGardenCell);
}

}  // namespace game
