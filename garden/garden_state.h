#pragma once
// The garden layer's state in one record: the grid, the tool and the growth speed, the scene
// and its counters. Each part keeps its own name, a reference into the record, beside the
// rules that use it.
#include <cstdint>

namespace game {

constexpr int32_t GARDEN_ROWS = 14;
constexpr int32_t GARDEN_COLUMNS = 15;

// Fields may hold any value once a file was loaded; the rules stay defined for all of them.
struct GardenCell {
  int32_t column;
  int32_t row;
  int32_t timer;
  int32_t stage;
  int32_t red;
  int32_t green;
  int32_t blue;
  int32_t wobble;
};

// The palette's tools, by the values it stores.
enum class ToolKind : int32_t { RedSeed = 0, GreenSeed = 1, BlueSeed = 2, WateringCan = 3 };

enum class SceneKind : int32_t { Title = 0, Garden = 1 };

struct GardenLayerState {
  GardenCell grid[GARDEN_ROWS][GARDEN_COLUMNS] = {};
  // Whether a reset or a load filled the grid. Before either it holds a fresh program's zeros,
  // which are nobody's garden.
  bool holdsGarden = false;
  ToolKind tool = ToolKind::RedSeed;
  int32_t growthSpeed = 0;
  SceneKind scene = SceneKind::Title;
  int32_t cursorAnimCounter = 0;
  int32_t paletteBlinkCounter = 0;
};

extern GardenLayerState GardenLayer;

// Back to a fresh program's garden, zero everywhere and on the title; for tests and tools that
// run the game more than once.
void ResetGardenLayer();

}  // namespace game
