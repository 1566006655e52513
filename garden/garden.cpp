/*
 * Runs the garden rules on the shared GardenGrid: which cell the cursor is over, what a tool does
 * to it, and how plants age, blend with their neighbours and seed new ones. StepGarden applies the
 * held tool first, then walks the grid; a timer that wraps to 0 moves a plant on a stage, mixes
 * its colour and, once the stage is STAGE_EMPTY, scatters seeds. Random is drawn in a fixed order,
 * so adding or moving a draw changes what a seed replays.
 */
#include "garden/garden.h"

#include <initializer_list>

#include "core/random.h"
#include "core/wrap.h"

namespace game {

namespace {

constexpr int32_t LAST_COLUMN = GARDEN_COLUMNS - 1;
constexpr int32_t LAST_ROW = GARDEN_ROWS - 1;
constexpr int32_t CHANNEL_MAX = 255;
constexpr int32_t MIX_MIDDLE = 120;
constexpr int32_t MIX_PUSH = 5;
constexpr int32_t WATER_WHITENING = 10;
constexpr int32_t WATER_TIMER_GAIN = 20;
constexpr int32_t WATER_WOBBLE = 10;
constexpr int32_t WOBBLE_REFILL_BELOW = 5;
constexpr int32_t FAST_TIMER_GAIN = 10;

int32_t ClampChannel(int32_t value) {
  if (value >= CHANNEL_MAX) return CHANNEL_MAX;
  if (value < 0) return 0;
  return value;
}

// A count is 0-9; constant divisors let the compiler multiply instead of divide, which is most
// of the cost of a mix.
int32_t DivideByCount(int32_t total, int32_t count) {
  switch (count) {
    case 2: return total / 2;
    case 3: return total / 3;
    case 4: return total / 4;
    case 5: return total / 5;
    case 6: return total / 6;
    case 7: return total / 7;
    case 8: return total / 8;
    case 9: return total / 9;
    default: return total;  // a count below 1 counts as 1
  }
}

struct ChannelSum {
  uint32_t total = 0;
  int32_t count = 0;

  void Add(int32_t value) {
    // A negative channel stays out of both total and count, so it cannot drag the average down.
    if (value < 0) return;
    total += static_cast<uint32_t>(value);
    ++count;
  }

  // Channels of 255 and 0 average 127 and become 132, while an average of 119 becomes 114: the
  // push away from the middle keeps repeated mixing from settling on grey. With nothing counted, 0
  // - 5 clamps to 0.
  int32_t Mixed() const {
    const int32_t average = DivideByCount(static_cast<int32_t>(total), count);
    return ClampChannel(WrapAdd(average, average < MIX_MIDDLE ? -MIX_PUSH : MIX_PUSH));
  }
};

void Scatter(int32_t column, int32_t row) {
  const GardenCell& spent = GardenGrid[row][column];
  // An attempt that lands outside or on a taken cell is used up, not retried, and both may pick
  // the same side.
  const int32_t attempts = Random() % 2 + 1;
  for (int32_t i = 0; i < attempts; ++i) {
    int32_t targetColumn = column;
    int32_t targetRow = row;
    bool inside = false;
    switch (Random() % 4) {
      case 0:
        inside = row > 0;
        --targetRow;
        break;
      case 1:
        inside = column < LAST_COLUMN;
        ++targetColumn;
        break;
      case 2:
        inside = row < LAST_ROW;
        ++targetRow;
        break;
      default:
        inside = column > 0;
        --targetColumn;
        break;
    }
    if (!inside) continue;
    GardenCell& target = GardenGrid[targetRow][targetColumn];
    if (target.stage != STAGE_EMPTY) continue;
    target.stage = 0;
    // StepGarden mixes the spent plant's colour just before this call, so the seed inherits the
    // blend.
    target.red = spent.red;
    target.green = spent.green;
    target.blue = spent.blue;
  }
}

void Sow(GardenCell& cell, ToolKind tool) {
  if (cell.stage != STAGE_EMPTY) return;
  cell.stage = 0;
  cell.timer = 0;
  cell.red = tool == ToolKind::RedSeed ? CHANNEL_MAX : 0;
  cell.green = tool == ToolKind::GreenSeed ? CHANNEL_MAX : 0;
  cell.blue = tool == ToolKind::BlueSeed ? CHANNEL_MAX : 0;
}

void Water(GardenCell& cell) {
  if (cell.stage >= STAGE_EMPTY) return;
  for (int32_t* channel : {&cell.red, &cell.green, &cell.blue}) {
    *channel = WrapAdd(*channel, WATER_WHITENING);
    if (*channel >= CHANNEL_MAX) *channel = CHANNEL_MAX;
  }
  // Under a held can the growth pass counts 10 down to 4 over six steps, giving drops 1, 1, 0, 0,
  // 2, 2, before the next refill. Refilling on each step would freeze the drop at 1.
  if (cell.wobble < WOBBLE_REFILL_BELOW) cell.wobble = WATER_WOBBLE;
  // 239, not the full period: the stage only ever changes in the growth pass.
  cell.timer = WrapAdd(cell.timer, WATER_TIMER_GAIN);
  if (cell.timer >= TIMER_PERIOD) cell.timer = TIMER_PERIOD - 1;
}

}  // namespace

void IgnoreGardenCell(int32_t, int32_t, const GardenCell&, int32_t) {}

GardenPlace FindCellUnderCursor(int32_t cursorX, int32_t cursorY) {
  // Truncating division: offsets -15..-1 still land in column 0 and row 0.
  const int32_t column = WrapAdd(cursorX, -8) / 16;
  const int32_t row = WrapAdd(cursorY, -16) / 16;
  // Column and row are returned unclamped, so they may index the grid only when found is true.
  const bool found = column >= 0 && column < GARDEN_COLUMNS && row >= 0 && row < GARDEN_ROWS;
  return {found, column, row};
}

void ResetGarden() {
  for (int32_t row = 0; row < GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < GARDEN_COLUMNS; ++column) {
      GardenCell& cell = GardenGrid[row][column];
      cell.stage = STAGE_EMPTY;
      cell.timer = 0;
      cell.column = column;
      cell.row = row;
      cell.red = Random() % 100 + 155;
      cell.green = Random() % 100 + 155;
      cell.blue = Random() % 100 + 155;
    }
  }
  GridHoldsGarden = true;
}

void MixCellColour(int32_t column, int32_t row) {
  ChannelSum red, green, blue;
  const auto add = [&](const GardenCell& cell) {
    red.Add(cell.red);
    green.Add(cell.green);
    blue.Add(cell.blue);
  };
  GardenCell& centre = GardenGrid[row][column];
  add(centre);
  // The block shrinks at the edges instead of wrapping round, so a corner mixes at most four
  // cells.
  const int32_t firstRow = row > 0 ? row - 1 : row;
  const int32_t lastRow = row < LAST_ROW ? row + 1 : row;
  const int32_t firstColumn = column > 0 ? column - 1 : column;
  const int32_t lastColumn = column < LAST_COLUMN ? column + 1 : column;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      if (r == row && c == column) continue;
      const GardenCell& neighbour = GardenGrid[r][c];
      if (neighbour.stage < STAGE_EMPTY) add(neighbour);
    }
  }
  centre.red = red.Mixed();
  centre.green = green.Mixed();
  centre.blue = blue.Mixed();
}

void StepGarden(bool leftHeld, int32_t cursorX, int32_t cursorY, ToolKind tool, int32_t growthSpeed,
                GardenVisitor visitor) {
  const GardenPlace place = FindCellUnderCursor(cursorX, cursorY);
  if (leftHeld && place.found) {
    GardenCell& target = GardenGrid[place.row][place.column];
    // This range test relies on the seed kinds staying together in ToolKind, from RedSeed to
    // BlueSeed.
    if (tool >= ToolKind::RedSeed && tool <= ToolKind::BlueSeed) Sow(target, tool);
    if (tool == ToolKind::WateringCan) Water(target);
  }

  // In place, row by row: a cell sees its upper and left neighbours already updated this pass.
  for (int32_t row = 0; row < GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < GARDEN_COLUMNS; ++column) {
      GardenCell& cell = GardenGrid[row][column];
      if (cell.stage == STAGE_EMPTY) continue;
      if (growthSpeed == 0) {
        cell.timer = WrapAdd(cell.timer, 1);
      } else {
        cell.timer = WrapAdd(cell.timer, FAST_TIMER_GAIN);
        // Stopping at the period makes the remainder below exactly 0. Otherwise, with a period of
        // 240, a timer of 235 would reach 245 and wrap to 5, missing the stage change.
        if (cell.timer >= TIMER_PERIOD) cell.timer = TIMER_PERIOD;
      }
      // The remainder is only needed on the wrap (or for a loaded timer out of range).
      if (static_cast<uint32_t>(cell.timer) >= static_cast<uint32_t>(TIMER_PERIOD))
        cell.timer %= TIMER_PERIOD;
      if (cell.timer == 0) {
        cell.stage = WrapAdd(cell.stage, 1);
        MixCellColour(column, row);
      }
      // Seeds thrown right or down are reached later in this same pass and age at once; those
      // thrown up or left wait for the next step.
      if (cell.stage == STAGE_EMPTY) Scatter(column, row);
      int32_t drop = 0;
      if (cell.wobble > 0) {
        --cell.wobble;
        drop = cell.wobble / 2 % 3;
      }
      // A plant spent during this visit is still passed on, with its stage already STAGE_EMPTY.
      visitor(column, row, cell, drop);
    }
  }
}

}  // namespace game
