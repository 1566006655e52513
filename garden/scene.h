#pragma once
// Drawing the field: the tinted background tiles and the plants the growth pass hands over.
#include <cstdint>

#include "garden/garden.h"

namespace game {

// Atlas regions of the field, in texels of slot 0.
constexpr int32_t TILE_SIZE = 16;
constexpr int32_t BACKGROUND_ROWS = 16;     // the last row lies below the screen
constexpr int32_t BACKGROUND_COLUMNS = 20;  // 16 of soil, then 4 of palette strip
constexpr int32_t FIELD_COLUMNS = 16;

// The tiled, tinted background of both scenes.
void DrawBackground();

// The visitor the growth pass calls for each living cell: the untinted base layer, then the
// colour layer tinted with the plant's colour and `drop` pixels lower.
void DrawGardenCell(int32_t column, int32_t row, const GardenCell& cell, int32_t drop);

// One tick of the garden scene: the background, then one step of the garden drawing every
// plant. Until the player's input arrives, the garden sows itself: now and then a seed of a
// random colour under a cursor held over a random cell, at the growth speed chosen.
void RunGameFrame();

}  // namespace game
