#include "garden/garden.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/random.h"

namespace game {
namespace {

constexpr int32_t MAX32 = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN32 = std::numeric_limits<int32_t>::min();

// One callback from a pass. The cell is held by value, so it keeps the state shown at that moment
// even after later ticks change the grid.
struct Visit {
  int32_t column;
  int32_t row;
  GardenCell cell;
  int32_t drop;
};

// Grows across ticks until a test clears it. ClearGarden empties it, but ResetGarden does not, so
// tests that count visits after a reset clear it themselves.
std::vector<Visit> Visits;

// The column and row come from the callback's arguments, not from the fields stored in the cell.
// ClearGarden leaves those fields zero everywhere, and VisitsOf can still tell cells apart by
// position.
void RecordVisit(int32_t column, int32_t row, const GardenCell& cell, int32_t drop) {
  Visits.push_back({column, row, cell, drop});
}

// Visits of one cell during the recorded passes.
std::vector<Visit> VisitsOf(int32_t column, int32_t row) {
  std::vector<Visit> found;
  for (const Visit& v : Visits)
    if (v.column == column && v.row == row) found.push_back(v);
  return found;
}

// Every cell empty, every field but the stage zero.
void ClearGarden() {
  // The initialiser follows the field order: column, row, timer, stage, red, green, blue, wobble.
  // The wobble is zeroed here, which ResetGarden does not do.
  for (auto& row : GardenGrid)
    for (GardenCell& cell : row) cell = GardenCell{0, 0, 0, STAGE_EMPTY, 0, 0, 0, 0};
  Visits.clear();
}

// Takes column first although the grid is indexed by row first. There is no bounds check, so
// callers must stay inside the field.
GardenCell& Cell(int32_t column, int32_t row) { return GardenGrid[row][column]; }

// Leaves the cell's stored position and its wobble as they were. Planting again on a used cell
// therefore carries over an old wobble unless ClearGarden runs first.
void Plant(int32_t column, int32_t row, int32_t red, int32_t green, int32_t blue, int32_t stage = 0,
           int32_t timer = 0) {
  GardenCell& cell = Cell(column, row);
  cell.stage = stage;
  cell.timer = timer;
  cell.red = red;
  cell.green = green;
  cell.blue = blue;
}

// A cursor position over the middle of a cell.
int32_t CursorX(int32_t column) { return 16 * column + 16; }
// Row 0 gives y 24, and column 0 gives x 16. Both lie eight pixels before the next cell starts, at
// y 32 and x 24.
int32_t CursorY(int32_t row) { return 16 * row + 24; }

void Step(int32_t growthSpeed = 0) {
  StepGarden(false, 0, 0, ToolKind::RedSeed, growthSpeed, RecordVisit);
}

void ExpectColour(const GardenCell& cell, int32_t red, int32_t green, int32_t blue) {
  EXPECT_EQ(cell.red, red);
  EXPECT_EQ(cell.green, green);
  EXPECT_EQ(cell.blue, blue);
}

// As the program starts: constant initialisers, in place before this file's own initialisation
// reads them and before any test changes them.
const ToolKind StartTool = Tool;
const int32_t StartGrowthSpeed = GrowthSpeed;

TEST(Garden, StartsWithTheRedSeedAtNormalSpeed) {
  EXPECT_EQ(StartTool, ToolKind::RedSeed);
  EXPECT_EQ(StartGrowthSpeed, 0);
}

TEST(ResetGarden, EmptiesEveryCellWithPaleColoursDrawnInOrder) {
  ClearGarden();
  Cell(4, 3).wobble = 7;
  // Plants in mid-growth, as when the palette empties a garden in play.
  Plant(4, 3, 255, 0, 0, 5, 117);
  Plant(14, 13, 0, 0, 255, 8, TIMER_PERIOD - 1);
  SeedRandom(42);
  ResetGarden();
  SeedRandom(42);
  for (int32_t row = 0; row < GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < GARDEN_COLUMNS; ++column) {
      const GardenCell& cell = Cell(column, row);
      EXPECT_EQ(cell.stage, STAGE_EMPTY);
      EXPECT_EQ(cell.timer, 0);
      EXPECT_EQ(cell.column, column);
      EXPECT_EQ(cell.row, row);
      for (int32_t channel : {cell.red, cell.green, cell.blue})
        EXPECT_EQ(channel, Random() % 100 + 155);
    }
  }
  EXPECT_EQ(Cell(4, 3).wobble, 7);
}

TEST(FindCellUnderCursor, MapsLogicalPixelsToCells) {
  struct Case {
    int32_t x, y;
    bool found;
    int32_t column, row;
  };
  // The bounds fit (x - 8) / 16 and (y - 16) / 16 with division that truncates towards zero.
  // Column 0 is therefore wider than the rest: x = -7 gives -15 / 16 = 0 and is found, while x =
  // -8 gives -1 and is not. The extreme values must be refused without the subtraction
  // overflowing.
  const Case cases[] = {
      {0, 1, true, 0, 0},       {23, 31, true, 0, 0},     {24, 32, true, 1, 1},
      {232, 224, true, 14, 13}, {247, 239, true, 14, 13}, {248, 100, false, 0, 0},
      {100, 0, false, 0, 0},    {100, 240, false, 0, 0},  {-7, 1, true, 0, 0},
      {-8, 50, false, 0, 0},    {MIN32, 50, false, 0, 0}, {50, MIN32, false, 0, 0},
      {MAX32, 50, false, 0, 0}, {50, MAX32, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.x << "," << c.y);
    const GardenPlace place = FindCellUnderCursor(c.x, c.y);
    // A mismatch ends the test here, because the column and row are compared only for a found
    // cell.
    ASSERT_EQ(place.found, c.found);
    if (!c.found) continue;
    EXPECT_EQ(place.column, c.column);
    EXPECT_EQ(place.row, c.row);
  }
}

TEST(MixCellColour, AveragesLivingNeighboursAndPushesAwayFromGrey) {
  struct Neighbour {
    int32_t column, row, red, green, blue;
  };
  struct Case {
    const char* name;
    int32_t column, row;
    std::array<int32_t, 3> own;
    std::vector<Neighbour> neighbours;
    std::array<int32_t, 3> expected;
  };
  // A channel is averaged over the plant and its living neighbours, moved by 5 (up from 120, down
  // below it) and kept within 0 to 255. Eight neighbours of 90 around a 0 give 720 / 9 = 80, then
  // 75. In the corner, red is 255 / 4 = 63, then 58, and green is 765 / 4 = 191, then 196. A
  // negative channel drops out of both sum and count, so -100 with 50 averages to 50, then 45. Two
  // MAX32 values wrap to -2, which ends at 0.
  const Case cases[] = {
      {"lone red seed keeps its colour", 7, 7, {255, 0, 0}, {}, {255, 0, 0}},
      {"lone blue seed keeps its colour", 7, 7, {0, 0, 255}, {}, {0, 0, 255}},
      {"120 is pushed up, 119 down", 7, 7, {120, 119, 0}, {}, {125, 114, 0}},
      {"all eight neighbours count",
       7,
       7,
       {0, 0, 0},
       {{6, 6, 90, 0, 0},
        {7, 6, 90, 0, 0},
        {8, 6, 90, 0, 0},
        {6, 7, 90, 0, 0},
        {8, 7, 90, 0, 0},
        {6, 8, 90, 0, 0},
        {7, 8, 90, 0, 0},
        {8, 8, 90, 0, 0}},
       {75, 0, 0}},
      {"corner has three neighbours; farther plants don't count",
       0,
       0,
       {255, 0, 0},
       {{1, 0, 0, 255, 0},
        {0, 1, 0, 255, 0},
        {1, 1, 0, 255, 0},
        {2, 0, 0, 0, 255},
        {0, 2, 0, 0, 255}},
       {58, 196, 0}},
      {"bottom-right corner",
       14,
       13,
       {255, 0, 0},
       {{13, 13, 0, 255, 0}, {13, 12, 0, 255, 0}, {14, 12, 0, 255, 0}},
       {58, 196, 0}},
      {"negative channels are left out of their average",
       7,
       7,
       {-100, 10, 0},
       {{8, 7, 50, 20, -1}},
       {45, 10, 0}},
      {"the sum wraps like 32-bit arithmetic",
       7,
       7,
       {MAX32, MAX32, 0},
       {{8, 7, MAX32, 1, 0}},
       {0, 0, 0}},
      {"a lone huge channel wraps when pushed up", 7, 7, {MAX32, 0, 0}, {}, {0, 0, 0}},
      // Own colour (0, 240, 0) among neighbours of (200, 30, 0): every count has its own result,
      // (0 + 200 (n - 1)) / n and (240 + 30 (n - 1)) / n, each pushed by 5.
      {"three contributing cells",
       7,
       7,
       {0, 240, 0},
       {{6, 6, 200, 30, 0}, {8, 8, 200, 30, 0}},
       {138, 95, 0}},
      {"five contributing cells",
       7,
       7,
       {0, 240, 0},
       {{6, 6, 200, 30, 0}, {8, 6, 200, 30, 0}, {6, 8, 200, 30, 0}, {8, 8, 200, 30, 0}},
       {165, 67, 0}},
      {"six contributing cells",
       7,
       7,
       {0, 240, 0},
       {{6, 6, 200, 30, 0},
        {8, 6, 200, 30, 0},
        {6, 8, 200, 30, 0},
        {8, 8, 200, 30, 0},
        {7, 6, 200, 30, 0}},
       {171, 60, 0}},
      {"seven contributing cells",
       7,
       7,
       {0, 240, 0},
       {{6, 6, 200, 30, 0},
        {8, 6, 200, 30, 0},
        {6, 8, 200, 30, 0},
        {8, 8, 200, 30, 0},
        {7, 6, 200, 30, 0},
        {6, 7, 200, 30, 0}},
       {176, 55, 0}},
      {"eight contributing cells",
       7,
       7,
       {0, 240, 0},
       {{6, 6, 200, 30, 0},
        {8, 6, 200, 30, 0},
        {6, 8, 200, 30, 0},
        {8, 8, 200, 30, 0},
        {7, 6, 200, 30, 0},
        {6, 7, 200, 30, 0},
        {8, 7, 200, 30, 0}},
       {180, 51, 0}},
      // Next to an edge, the neighbours in the edge row and column count like any other.
      {"row 1 and column 1 mix with row 0 and column 0",
       1,
       1,
       {0, 240, 0},
       {{0, 0, 200, 30, 0},
        {1, 0, 200, 30, 0},
        {2, 0, 200, 30, 0},
        {0, 1, 200, 30, 0},
        {0, 2, 200, 30, 0}},
       {171, 60, 0}},
      {"row 12 and column 13 mix with row 13 and column 14",
       13,
       12,
       {0, 240, 0},
       {{14, 11, 200, 30, 0},
        {14, 12, 200, 30, 0},
        {14, 13, 200, 30, 0},
        {13, 13, 200, 30, 0},
        {12, 13, 200, 30, 0}},
       {171, 60, 0}},
      // The field does not wrap: the far edge's plants, next in memory, are not neighbours.
      {"the last column has no neighbours in the first",
       14,
       5,
       {255, 0, 0},
       {{0, 4, 0, 255, 0}, {0, 5, 0, 255, 0}, {0, 6, 0, 255, 0}, {0, 7, 0, 255, 0}},
       {255, 0, 0}},
      {"the first column has no neighbours in the last",
       0,
       5,
       {255, 0, 0},
       {{14, 3, 0, 255, 0}, {14, 4, 0, 255, 0}, {14, 5, 0, 255, 0}, {14, 6, 0, 255, 0}},
       {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedRandom(1);
    ResetGarden();  // empty neighbours carry pale colours that must not count
    // The plant is at stage 3 and its neighbours at stage 5, so the mix must accept neighbours
    // whatever their growth, as long as they are not empty.
    Plant(c.column, c.row, c.own[0], c.own[1], c.own[2], 3);
    for (const Neighbour& n : c.neighbours) Plant(n.column, n.row, n.red, n.green, n.blue, 5);
    MixCellColour(c.column, c.row);
    ExpectColour(Cell(c.column, c.row), c.expected[0], c.expected[1], c.expected[2]);
  }
}

// Mixing works in place, so the right-hand plant sees the colour its left neighbour has just
// taken. The first averages 255 and 0 to 127, then 132. The second averages 132 with 0 to 66, then
// 61 for red, and 132 with 255 to 193, then 198 for green.
TEST(StepGarden, NeighboursAdvancingTogetherMixInPassOrder) {
  ClearGarden();
  Plant(5, 5, 255, 0, 0, 0, TIMER_PERIOD - 1);
  Plant(6, 5, 0, 255, 0, 0, TIMER_PERIOD - 1);
  Step();
  ExpectColour(Cell(5, 5), 132, 132, 0);
  ExpectColour(Cell(6, 5), 61, 198, 0);
  EXPECT_EQ(Cell(5, 5).stage, 1);
  EXPECT_EQ(Cell(6, 5).timer, 0);
}

// If the spent blue plant still counted, the mixing plant would pick up blue. With only the green
// plant below left to count, red and green each average 127 and end at 132, and blue stays 0.
TEST(StepGarden, PlantSpentEarlierInThePassDoesNotCount) {
  // The spent plant's only possible landing spot next to the mixing plant is already taken.
  ClearGarden();
  Plant(3, 0, 0, 0, 255, 8, TIMER_PERIOD - 1);  // spent in this pass
  Plant(4, 0, 255, 0, 0, 0, TIMER_PERIOD - 1);  // mixes right after it
  Plant(3, 1, 0, 255, 0);
  Step();
  EXPECT_EQ(Cell(3, 0).stage, STAGE_EMPTY);
  ExpectColour(Cell(4, 0), 132, 132, 0);
  const std::vector<Visit> spent = VisitsOf(3, 0);
  ASSERT_EQ(spent.size(), 1u);
  // The spent cell is still reported once, with its stage already empty, because the callback runs
  // after the growth step.
  EXPECT_EQ(spent[0].cell.stage, STAGE_EMPTY);
}

TEST(StepGarden, SowsEmptySoilWithTheToolsColour) {
  struct Case {
    ToolKind tool;
    std::array<int32_t, 3> colour;
    int32_t timerBefore;  // only a loaded file leaves an empty cell a timer
  };
  const Case cases[] = {
      {ToolKind::RedSeed, {255, 0, 0}, 0},
      {ToolKind::GreenSeed, {0, 255, 0}, 0},
      {ToolKind::BlueSeed, {0, 0, 255}, 0},
      {ToolKind::RedSeed, {255, 0, 0}, 150},
      {ToolKind::GreenSeed, {0, 255, 0}, MIN32},
      {ToolKind::BlueSeed, {0, 0, 255}, TIMER_PERIOD - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "tool " << static_cast<int32_t>(c.tool) << ", timer " << c.timerBefore);
    SeedRandom(3);
    ResetGarden();
    Visits.clear();
    Cell(2, 9).wobble = 3;
    Cell(2, 9).timer = c.timerBefore;
    StepGarden(true, CursorX(2), CursorY(9), c.tool, 0, RecordVisit);
    const GardenCell& cell = Cell(2, 9);
    EXPECT_EQ(cell.stage, 0);
    EXPECT_EQ(cell.timer, 1);  // the seed grows in the pass of the tick it was sown
    EXPECT_EQ(cell.wobble, 2);
    ExpectColour(cell, c.colour[0], c.colour[1], c.colour[2]);
    EXPECT_EQ(Visits.size(), 1u);
  }
}

TEST(StepGarden, SowingOntoAPlantAndWateringSoilChangeNothing) {
  struct Case {
    const char* name;
    ToolKind tool;
    int32_t stage;
  };
  const Case cases[] = {
      {"red seed onto a plant", ToolKind::RedSeed, 4},
      {"blue seed onto a plant", ToolKind::BlueSeed, 0},
      {"can onto soil", ToolKind::WateringCan, STAGE_EMPTY},
      {"can onto a stage above empty", ToolKind::WateringCan, 12},
      {"unknown tool onto soil", static_cast<ToolKind>(7), STAGE_EMPTY},
  };
  // The same tick with the button up is the reference: holding it must change nothing.
  const auto stepOnce = [](const Case& c, bool held) {
    ClearGarden();
    Plant(8, 4, 17, 33, 99, c.stage, 50);
    Cell(8, 4).wobble = 2;
    StepGarden(held, CursorX(8), CursorY(4), c.tool, 0, RecordVisit);
    return Cell(8, 4);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GardenCell untouched = stepOnce(c, false);
    const GardenCell cell = stepOnce(c, true);
    EXPECT_EQ(cell.stage, untouched.stage);
    EXPECT_EQ(cell.timer, untouched.timer);
    EXPECT_EQ(cell.wobble, untouched.wobble);
    ExpectColour(cell, untouched.red, untouched.green, untouched.blue);
  }
}

TEST(StepGarden, WateringWhitensAndHurriesAndNeverChangesTheStageItself) {
  ClearGarden();
  Plant(0, 0, 250, 100, 0, 2, 230);
  StepGarden(true, CursorX(0), CursorY(0), ToolKind::WateringCan, 0, RecordVisit);
  const GardenCell& cell = Cell(0, 0);
  // Timer 230 + 20 stops at 239, then the pass's step wraps it and the stage moves on.
  EXPECT_EQ(cell.stage, 3);
  EXPECT_EQ(cell.timer, 0);
  // Whitened to (255, 110, 10) before the mix pushes it.
  ExpectColour(cell, 255, 105, 5);

  // Loaded values at the top of the range wrap around instead of overflowing.
  Plant(0, 0, MAX32, MAX32 - 10, 0, 0, MAX32);
  StepGarden(true, CursorX(0), CursorY(0), ToolKind::WateringCan, 0, RecordVisit);
  ExpectColour(cell, MIN32 + 9, 255, 10);
  EXPECT_EQ(cell.timer, (MIN32 + 20) % TIMER_PERIOD);
}

TEST(StepGarden, TimerClampsLeaveTheWrapToThePass) {
  // The can stops the timer one short of the period and fast growth stops it at the period, so
  // the pass's own step makes the wrap and the stage moves on in the same tick.
  struct Case {
    int32_t timerBefore;
    bool watered;
    int32_t growthSpeed;
    int32_t stageAfter;
    int32_t timerAfter;
  };
  const Case cases[] = {
      {218, true, 0, 2, 239},   // the can makes 238, the pass 239
      {219, true, 0, 3, 0},     // the can makes 239
      {220, true, 0, 3, 0},     // the can makes the period, held at 239
      {221, true, 0, 3, 0},     // the can makes 241, held at 239
      {229, false, 1, 2, 239},  // the pass makes 239
      {230, false, 1, 3, 0},    // the pass makes the period
      {235, false, 1, 3, 0},    // the pass makes 245, held at the period
      {239, false, 1, 3, 0},    // the pass makes 249, held at the period
      {200, true, 1, 2, 230},   // the can makes 220, the pass 230
      {225, true, 1, 3, 0},     // the can holds 245 at 239, the pass 249 at the period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << c.timerBefore << (c.watered ? " watered" : "")
                                    << " speed " << c.growthSpeed);
    ClearGarden();
    Plant(6, 6, 100, 100, 100, 2, c.timerBefore);
    StepGarden(c.watered, CursorX(6), CursorY(6), ToolKind::WateringCan, c.growthSpeed,
               RecordVisit);
    EXPECT_EQ(Cell(6, 6).stage, c.stageAfter);
    EXPECT_EQ(Cell(6, 6).timer, c.timerAfter);
  }
}

// Draws the scattering of one spent plant will make with the generator in its present state.
struct ScatterDraws {
  int32_t attempts;
  std::array<int32_t, 2> directions;
};

ScatterDraws PredictScatter(uint32_t seed) {
  SeedRandom(seed);
  // The number of attempts, 1 or 2, is drawn before the directions. This order has to match the
  // one in the scattering code, or the replay predicts the wrong cells. An unused direction stays
  // 0, so readers must stop at attempts.
  ScatterDraws draws{Random() % 2 + 1, {}};
  for (int32_t i = 0; i < draws.attempts; ++i) draws.directions[i] = Random() % 4;
  return draws;
}

TEST(StepGarden, SpentPlantScattersItsMixedColourIntoDrawnNeighbours) {
  // Neighbour d: 0 up, 1 right, 2 down, 3 left.
  constexpr int32_t COLUMN = 7, ROW = 6;
  const int32_t dc[4] = {0, 1, 0, -1};
  const int32_t dr[4] = {-1, 0, 1, 0};
  bool sawOne = false, sawSameTwice = false, sawDirection[4] = {};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const ScatterDraws draws = PredictScatter(seed);
    bool drawn[4] = {};
    for (int32_t i = 0; i < draws.attempts; ++i) drawn[draws.directions[i]] = true;
    sawOne |= draws.attempts == 1;
    sawSameTwice |= draws.attempts == 2 && draws.directions[0] == draws.directions[1];

    ClearGarden();
    Plant(COLUMN, ROW, 200, 100, 50, 8, TIMER_PERIOD - 1);
    // PredictScatter has used up draws from this seed, so the generator is rewound just before the
    // tick. The plant is alone, so its scattering takes the first draws.
    SeedRandom(seed);
    Step();
    ASSERT_EQ(Cell(COLUMN, ROW).stage, STAGE_EMPTY);
    ASSERT_EQ(VisitsOf(COLUMN, ROW).size(), 1u);
    int32_t living = 0;
    for (const auto& row : GardenGrid)
      for (const GardenCell& cell : row) living += cell.stage != STAGE_EMPTY;
    // Counts distinct directions, not attempts. When both draws pick the same neighbour, the
    // second finds it taken and only one plant results.
    int32_t expectedLiving = 0;
    for (int32_t d = 0; d < 4; ++d) {
      const GardenCell& target = Cell(COLUMN + dc[d], ROW + dr[d]);
      const size_t visitsNow = VisitsOf(COLUMN + dc[d], ROW + dr[d]).size();
      if (!drawn[d]) {
        EXPECT_EQ(target.stage, STAGE_EMPTY) << "direction " << d;
        continue;
      }
      sawDirection[d] = true;
      ++expectedLiving;
      EXPECT_EQ(target.stage, 0) << "direction " << d;
      // The plant mixes before it scatters, so the seeds carry (205, 95, 45) and not the planted
      // (200, 100, 50).
      ExpectColour(target, 205, 95, 45);
      // Right and down lie ahead of the pass: they grow and show in the same tick.
      const bool ahead = d == 1 || d == 2;
      EXPECT_EQ(target.timer, ahead ? 1 : 0) << "direction " << d;
      EXPECT_EQ(visitsNow, ahead ? 1u : 0u) << "direction " << d;
    }
    EXPECT_EQ(living, expectedLiving);

    Visits.clear();
    Step();
    for (int32_t d = 0; d < 4; ++d) {
      if (!drawn[d]) continue;
      const std::vector<Visit> next = VisitsOf(COLUMN + dc[d], ROW + dr[d]);
      ASSERT_EQ(next.size(), 1u);
      // By the second tick the seeds above and to the left are reported too, one step behind the
      // others because they were sown behind the pass.
      EXPECT_EQ(next[0].cell.timer, d == 1 || d == 2 ? 2 : 1);
    }
  }
  // The seeds above must have exercised every case.
  EXPECT_TRUE(sawOne);
  EXPECT_TRUE(sawSameTwice);
  for (bool saw : sawDirection) EXPECT_TRUE(saw);
}

TEST(StepGarden, SpentPlantsOnAndBesideTheEdgesSowOnlyIntoTheField) {
  // Neighbour d: 0 up, 1 right, 2 down, 3 left.
  const int32_t dc[4] = {0, 1, 0, -1};
  const int32_t dr[4] = {-1, 0, 1, 0};
  struct Place {
    int32_t column, row;
  };
  const Place places[] = {
      {0, 0}, {14, 0}, {0, 13}, {14, 13},  // corners
      {7, 0}, {14, 6}, {7, 13}, {0, 6},    // edges
      {7, 1}, {13, 6}, {7, 12}, {1, 6},    // one cell in: the neighbour on the edge is sown
  };
  // Forty seeds are tried at each place, and the directions seen are tracked per place, so the
  // check after the loop covers draws that point off the field.
  for (const Place& p : places) {
    bool sawDirection[4] = {};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << "spent at " << p.column << "," << p.row << " seed " << seed);
      const ScatterDraws draws = PredictScatter(seed);
      // A direction that leaves the field is simply lost. It is not drawn again or moved to the
      // far side, so a corner plant can end with no seed at all.
      bool expected[GARDEN_ROWS][GARDEN_COLUMNS] = {};
      for (int32_t i = 0; i < draws.attempts; ++i) {
        const int32_t d = draws.directions[i];
        sawDirection[d] = true;
        const int32_t column = p.column + dc[d], row = p.row + dr[d];
        if (column >= 0 && column < GARDEN_COLUMNS && row >= 0 && row < GARDEN_ROWS)
          expected[row][column] = true;
      }

      ClearGarden();
      Plant(p.column, p.row, 200, 100, 50, 8, TIMER_PERIOD - 1);
      SeedRandom(seed);
      Step();
      for (int32_t row = 0; row < GARDEN_ROWS; ++row) {
        for (int32_t column = 0; column < GARDEN_COLUMNS; ++column) {
          EXPECT_EQ(Cell(column, row).stage != STAGE_EMPTY, expected[row][column])
              << "cell " << column << "," << row;
        }
      }
    }
    // The seeds must have tried every direction from every place, the ones off the field too.
    for (bool saw : sawDirection) EXPECT_TRUE(saw) << p.column << "," << p.row;
  }
}

TEST(StepGarden, SpentPlantWithNoFreeNeighbourJustEmpties) {
  struct Case {
    int32_t column, row;
    std::vector<std::array<int32_t, 2>> blockers;
  };
  const Case cases[] = {
      {0, 0, {{1, 0}, {0, 1}}},
      {14, 13, {{13, 13}, {14, 12}}},
      {7, 0, {{6, 0}, {8, 0}, {7, 1}}},
      {5, 5, {{5, 4}, {6, 5}, {5, 6}, {4, 5}}},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " seed " << seed);
      ClearGarden();
      Plant(c.column, c.row, 0, 0, 255, 8, TIMER_PERIOD - 1);
      // The blockers start with timer 0, so they do not mix in this tick. Their red must stay
      // exactly 255, which shows that the blue seeds did not overwrite them.
      for (const auto& b : c.blockers) Plant(b[0], b[1], 255, 0, 0, 2);
      SeedRandom(seed);
      Step();
      EXPECT_EQ(Cell(c.column, c.row).stage, STAGE_EMPTY);
      // Counting the whole field also catches a seed that landed somewhere other than a direct
      // neighbour.
      int32_t living = 0;
      for (const auto& row : GardenGrid)
        for (const GardenCell& cell : row) living += cell.stage != STAGE_EMPTY;
      EXPECT_EQ(living, static_cast<int32_t>(c.blockers.size()));
      for (const auto& b : c.blockers) ExpectColour(Cell(b[0], b[1]), 255, 0, 0);
    }
  }
}

std::vector<int32_t> DropsOf(int32_t column, int32_t row) {
  std::vector<int32_t> drops;
  for (const Visit& v : VisitsOf(column, row)) drops.push_back(v.drop);
  return drops;
}

TEST(StepGarden, WateringMakesTheColourLayerBob) {
  ClearGarden();
  Plant(3, 3, 0, 0, 255);
  StepGarden(true, CursorX(3), CursorY(3), ToolKind::WateringCan, 0, RecordVisit);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(DropsOf(3, 3), (std::vector<int32_t>{1, 1, 0, 0, 2, 2, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Cell(3, 3).wobble, 0);  // a saved file shows the count run out, not stuck at 1

  ClearGarden();
  Plant(3, 3, 0, 0, 255);
  for (int i = 0; i < 12; ++i)
    StepGarden(true, CursorX(3), CursorY(3), ToolKind::WateringCan, 0, RecordVisit);
  EXPECT_EQ(DropsOf(3, 3), (std::vector<int32_t>{1, 1, 0, 0, 2, 2, 1, 1, 0, 0, 2, 2}));
}

TEST(StepGarden, SpentCellKeepsItsWobbleForTheNextSeed) {
  ClearGarden();
  Plant(5, 5, 0, 0, 255, 8, TIMER_PERIOD - 1);
  Cell(5, 5).wobble = 6;
  Step();
  ASSERT_EQ(Cell(5, 5).stage, STAGE_EMPTY);
  EXPECT_EQ(Cell(5, 5).wobble, 5);
  Visits.clear();
  for (int i = 0; i < 6; ++i)
    StepGarden(true, CursorX(5), CursorY(5), ToolKind::GreenSeed, 0, RecordVisit);
  EXPECT_EQ(DropsOf(5, 5), (std::vector<int32_t>{2, 1, 1, 0, 0, 0}));
}

TEST(StepGarden, WateredBlueSeedTurnsWhite) {
  ClearGarden();
  StepGarden(true, CursorX(9), CursorY(9), ToolKind::BlueSeed, 0, RecordVisit);
  const GardenCell& cell = Cell(9, 9);
  for (int tick = 1; tick <= 25; ++tick) {
    StepGarden(true, CursorX(9), CursorY(9), ToolKind::WateringCan, 0, RecordVisit);
    if (tick == 12) {
      EXPECT_EQ(cell.stage, 1);
      ExpectColour(cell, 125, 125, 255);
    }
    if (tick == 24) {
      EXPECT_EQ(cell.stage, 2);
      ExpectColour(cell, 250, 250, 255);
    }
  }
  ExpectColour(cell, 255, 255, 255);
}

TEST(StepGarden, SeedIsSpentOnItsLastPass) {
  struct Case {
    int32_t growthSpeed;
    int32_t spentOnPass;
  };
  for (const Case& c : {Case{0, 2160}, Case{1, 216}}) {
    SCOPED_TRACE(c.growthSpeed);
    ClearGarden();
    SeedRandom(5);
    StepGarden(true, CursorX(4), CursorY(4), ToolKind::RedSeed, c.growthSpeed, RecordVisit);
    for (int32_t pass = 2; pass <= c.spentOnPass; ++pass) Step(c.growthSpeed);
    const std::vector<Visit> visits = VisitsOf(4, 4);
    ASSERT_EQ(visits.size(), static_cast<size_t>(c.spentOnPass));
    EXPECT_EQ(visits[visits.size() - 2].cell.stage, 8);
    EXPECT_EQ(visits.back().cell.stage, STAGE_EMPTY);
    EXPECT_EQ(Cell(4, 4).stage, STAGE_EMPTY);
  }
}

TEST(StepGarden, OutOfRangeStagesAndTimersFollowTheSameArithmetic) {
  ClearGarden();
  Plant(1, 1, 10, 10, 10, 10, TIMER_PERIOD - 1);     // above empty: keeps rising, never scatters
  Plant(5, 5, 10, 10, 10, 3, -5);                    // negative timer: truncating remainder
  Plant(9, 9, 10, 10, 10, MAX32, TIMER_PERIOD - 1);  // the stage wraps
  Plant(12, 2, 10, 10, 10, 0, 5000);
  Step();
  EXPECT_EQ(Cell(1, 1).stage, 11);
  EXPECT_EQ(Cell(5, 5).timer, -4);
  EXPECT_EQ(Cell(5, 5).stage, 3);
  EXPECT_EQ(Cell(9, 9).stage, MIN32);
  // 5001 leaves 201, which is not zero, so a large timer is brought into range without advancing
  // the stage.
  EXPECT_EQ(Cell(12, 2).timer, 5001 % TIMER_PERIOD);
  int32_t living = 0;
  for (const auto& row : GardenGrid)
    for (const GardenCell& cell : row) living += cell.stage != STAGE_EMPTY;
  // The four planted cells are still the only ones that are not empty, so neither the stage above
  // empty nor the wrapped one scattered seeds.
  EXPECT_EQ(living, 4);
}

TEST(StepGarden, ExtremeValuesWrapInsteadOfOverflowing) {
  struct Case {
    int32_t value;
    int32_t growthSpeed;
    int32_t timerAfter;  // of a cell that was not watered
    int32_t wateredRed;  // of the cell under the can
  };
  // MAX + 1 wraps to MIN, whose truncating remainder is -128; MAX + 10 wraps to MIN + 9 (-119).
  // A stage of MAX is above empty and is not watered; MIN counts as growing and is.
  const Case cases[] = {{MAX32, 0, -128, MAX32},
                        {MAX32, 1, -119, MAX32},
                        {MIN32, 0, -127, MIN32 + 10},
                        {MIN32, 1, -118, MIN32 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " speed " << c.growthSpeed);
    Visits.clear();
    for (auto& row : GardenGrid)
      for (GardenCell& cell : row)
        cell = GardenCell{c.value, c.value, c.value, c.value, c.value, c.value, c.value, c.value};
    StepGarden(true, CursorX(0), CursorY(0), ToolKind::WateringCan, c.growthSpeed, RecordVisit);
    ASSERT_EQ(Visits.size(), static_cast<size_t>(GARDEN_CELL_COUNT));
    EXPECT_EQ(Cell(14, 13).timer, c.timerAfter);
    EXPECT_EQ(Cell(0, 0).red, c.wateredRed);
    for (const Visit& v : Visits) {
      EXPECT_GE(v.drop, 0);
      EXPECT_LE(v.drop, 2);
    }
  }

  // Extreme colours through the mix: every cell wraps its timer to 0 in this pass.
  for (int32_t value : {MAX32, MIN32}) {
    for (auto& row : GardenGrid)
      for (GardenCell& cell : row)
        cell = GardenCell{value, value, TIMER_PERIOD - 1, 0, value, value, value, value};
    Step();
    for (const auto& row : GardenGrid) {
      for (const GardenCell& cell : row) {
        for (int32_t channel : {cell.red, cell.green, cell.blue}) {
          EXPECT_GE(channel, 0);
          EXPECT_LE(channel, 255);
        }
      }
    }
  }
}

TEST(StepGarden, ArbitraryFileContentsStepSafely) {
  // Run under the sanitizers, this walks every rule with values no game would produce.
  std::mt19937 bits(2024);
  for (int round = 0; round < 20; ++round) {
    for (auto& row : GardenGrid) {
      for (GardenCell& cell : row) {
        int32_t* fields[] = {&cell.column, &cell.row,   &cell.timer, &cell.stage,
                             &cell.red,    &cell.green, &cell.blue,  &cell.wobble};
        for (int32_t* field : fields) {
          // Mostly near the interesting boundaries, sometimes anything.
          const uint32_t r = bits();
          *field = r % 4 == 0 ? static_cast<int32_t>(bits())
                              : static_cast<int32_t>(r % 20) - 5 + (r % 3) * 235;
        }
      }
    }
    for (int tick = 0; tick < 30; ++tick) {
      Visits.clear();
      const int32_t x = static_cast<int32_t>(bits());
      StepGarden(tick % 2 == 0, tick % 3 ? x % 300 : x, static_cast<int32_t>(bits() % 260),
                 static_cast<ToolKind>(tick % 5), tick % 2, RecordVisit);
      for (const Visit& v : Visits) {
        ASSERT_GE(v.drop, 0);
        ASSERT_LE(v.drop, 2);
      }
    }
  }
}

}  // namespace
}  // namespace game
