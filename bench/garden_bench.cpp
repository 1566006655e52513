#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/random.h"
#include "garden/garden.h"

namespace game {
namespace {

struct Place {
  int32_t column;
  int32_t row;
};

Place SpentPlaces[GARDEN_CELL_COUNT];
int32_t SpentCount = 0;

// Stands in for the drawing visitor and notes the plants that were spent, so they can be resown.
void NoteSpent(int32_t column, int32_t row, const GardenCell& cell, int32_t) {
  if (cell.stage == STAGE_EMPTY) SpentPlaces[SpentCount++] = {column, row};
}

// Every cell growing, at spread stages and timers, so mixes and scatters come at a steady rate.
void FillGarden() {
  SeedRandom(1);
  ResetGarden();
  for (auto& row : GardenGrid) {
    for (GardenCell& cell : row) {
      cell.stage = Random() % STAGE_EMPTY;
      cell.timer = Random() % TIMER_PERIOD;
      cell.red = Random() % 256;
      cell.green = Random() % 256;
      cell.blue = Random() % 256;
      cell.wobble = Random() % 11;
    }
  }
}

// Costs a few nanoseconds per spent plant: about one every tenth tick at normal speed, one a tick
// at fast speed.
void ResowSpent() {
  for (int32_t i = 0; i < SpentCount; ++i) {
    GardenCell& cell = GardenGrid[SpentPlaces[i].row][SpentPlaces[i].column];
    if (cell.stage == STAGE_EMPTY) cell.stage = 0;
  }
  SpentCount = 0;
}

void BM_StepFullGarden(benchmark::State& state) {
  const int32_t growthSpeed = static_cast<int32_t>(state.range(0));
  FillGarden();
  for (auto _ : state) {
    StepGarden(false, 0, 0, ToolKind::RedSeed, growthSpeed, NoteSpent);
    ResowSpent();
  }
  benchmark::DoNotOptimize(GardenGrid);
}
BENCHMARK(BM_StepFullGarden)->ArgName("growthSpeed")->Arg(0)->Arg(1);

void BM_ResetGarden(benchmark::State& state) {
  SeedRandom(1);
  for (auto _ : state) ResetGarden();
  benchmark::DoNotOptimize(GardenGrid);
}
BENCHMARK(BM_ResetGarden);

}  // namespace
}  // namespace game
