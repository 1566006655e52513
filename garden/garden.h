#pragma once
#include <cstdint>

#include "garden/garden_state.h"

namespace game {

constexpr int32_t GARDEN_CELL_COUNT = GARDEN_ROWS * GARDEN_COLUMNS;
// A cell at this stage is empty soil; every other stage counts as a growing plant.
constexpr int32_t STAGE_EMPTY = 9;
constexpr int32_t TIMER_PERIOD = 240;

// Row-major, zero until the first reset or load: SaveGarden then writes zeros.
inline constexpr GardenCell (&GardenGrid)[GARDEN_ROWS][GARDEN_COLUMNS] = GardenLayer.grid;
// False until a reset or a load filled the grid.
inline constexpr bool& GridHoldsGarden = GardenLayer.holdsGarden;
// Chosen on the palette.
inline constexpr ToolKind& Tool = GardenLayer.tool;
// 0 normal, 1 fast.
inline constexpr int32_t& GrowthSpeed = GardenLayer.growthSpeed;

// Called for every cell the growth pass visits, with the cell after its update and the number of
// pixels (0-2) its colour layer is drawn lower than its base layer.
using GardenVisitor = void (*)(int32_t column, int32_t row, const GardenCell& cell, int32_t drop);

// The visitor of a build that draws nothing.
void IgnoreGardenCell(int32_t column, int32_t row, const GardenCell& cell, int32_t drop);

struct GardenPlace {
  bool found;
  int32_t column;
  int32_t row;
};

// The cell under a logical cursor position; found is false off the field.
GardenPlace FindCellUnderCursor(int32_t cursorX, int32_t cursorY);

// Empties every cell and gives it a pale random colour; the grid holds a garden from then on.
void ResetGarden();

// One tick: sow or water under the cursor while the button is held, then grow every plant.
void StepGarden(bool leftHeld, int32_t cursorX, int32_t cursorY, ToolKind tool, int32_t growthSpeed,
                GardenVisitor visitor);

// Recomputes one cell's colour from itself and its living neighbours, pushed away from grey.
// column and row must lie inside the grid.
void MixCellColour(int32_t column, int32_t row);

}  // namespace game
