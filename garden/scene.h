#pragma once
// The game's two scenes: the title, waiting for a click or button 1, and the garden with the
// palette at the right edge; in both the cursor is drawn last.
#include <cstdint>

#include "garden/garden.h"

namespace game {

// Atlas regions of the field, in texels of slot 0.
constexpr int32_t TILE_SIZE = 16;
constexpr int32_t BACKGROUND_ROWS = 16;     // the last row lies below the screen
constexpr int32_t BACKGROUND_COLUMNS = 20;  // 16 of soil, then 4 of palette strip
constexpr int32_t FIELD_COLUMNS = 16;

// Only the title changes it, once, to the garden.
inline constexpr SceneKind& Scene = GardenLayer.scene;
// 0-9, advanced on every frame of either scene and never reset.
inline constexpr int32_t& CursorAnimCounter = GardenLayer.cursorAnimCounter;
// 0-15, advanced on every frame of the garden scene.
inline constexpr int32_t& PaletteBlinkCounter = GardenLayer.paletteBlinkCounter;

// The tiled, tinted background of both scenes.
void DrawBackground();

// The visitor the growth pass calls for each living cell: the untinted base layer, then the
// colour layer tinted with the plant's colour and `drop` pixels lower.
void DrawGardenCell(int32_t column, int32_t row, const GardenCell& cell, int32_t drop);

// The five icons and the highlight over the selected tool; a click on an icon selects its
// tool, on the fifth empties the garden.
void RunPalette();

// The seed cursor, or the watering can, pouring while the left button is held.
void DrawCursor();

// One frame of the scene shown, from this tick's input. True would ask the program to quit;
// it never does: quitting is the window's.
bool RunGameFrame();

}  // namespace game
