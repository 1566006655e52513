#include "garden/scene.h"

#include "core/wrap.h"
#include "geom/geom.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "input/input.h"

namespace game {

namespace {

constexpr int32_t ATLAS_SLOT = 0;
constexpr int32_t SOIL_X = 0, SOIL_Y = 32;
constexpr int32_t STRIP_X = 64, STRIP_Y = 32;
constexpr int32_t COLOUR_LAYER_Y = 0;
constexpr int32_t BASE_LAYER_Y = 16;
constexpr float PLANT_SCALE = 2.0f;

// The texts are Shift-JIS, as the fonts take them; each line's text as it reads beside it.
// ポロネミカ
constexpr const char* TITLE = "\x83\x7c\x83\x8d\x83\x6c\x83\x7e\x83\x4a";
constexpr int32_t INSTRUCTION_LINES = 8;
constexpr const char* INSTRUCTIONS[INSTRUCTION_LINES] = {
    // 操作方法：
    "\x91\x80\x8d\xec\x95\xfb\x96\x40\x81\x46",
    // 右の３種類の種から好きな色を選んで
    "\x89\x45\x82\xcc\x82\x52\x8e\xed\x97\xde\x82\xcc\x8e\xed\x82\xa9\x82\xe7\x8d\x44\x82\xab\x82"
    "\xc8\x90\x46\x82\xf0\x91\x49\x82\xf1\x82\xc5",
    // 土の上をクリックしてください。
    "\x93\x79\x82\xcc\x8f\xe3\x82\xf0\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xb5\x82\xc4\x82\xad\x82"
    "\xbe\x82\xb3\x82\xa2\x81\x42",
    // 種と同じ色の花が咲きます。
    "\x8e\xed\x82\xc6\x93\xaf\x82\xb6\x90\x46\x82\xcc\x89\xd4\x82\xaa\x8d\xe7\x82\xab\x82\xdc\x82"
    "\xb7\x81\x42",
    // 花は周りの花の色と混ざり合います。 (with one ASCII space at the end)
    "\x89\xd4\x82\xcd\x8e\xfc\x82\xe8\x82\xcc\x89\xd4\x82\xcc\x90\x46\x82\xc6\x8d\xac\x82\xb4\x82"
    "\xe8\x8d\x87\x82\xa2\x82\xdc\x82\xb7\x81\x42\x20",
    // 水をかけると早く成長しますが、
    "\x90\x85\x82\xf0\x82\xa9\x82\xaf\x82\xe9\x82\xc6\x91\x81\x82\xad\x90\xac\x92\xb7\x82\xb5\x82"
    "\xdc\x82\xb7\x82\xaa\x81\x41",
    // 色が白くなっていきます。
    "\x90\x46\x82\xaa\x94\x92\x82\xad\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xab\x82\xdc\x82\xb7\x81"
    "\x42",
    // スペースキーまたは左クリックではじまります。
    "\x83\x58\x83\x79\x81\x5b\x83\x58\x83\x4c\x81\x5b\x82\xdc\x82\xbd\x82\xcd\x8d\xb6\x83\x4e\x83"
    "\x8a\x83\x62\x83\x4e\x82\xc5\x82\xcd\x82\xb6\x82\xdc\x82\xe8\x82\xdc\x82\xb7\x81\x42",
};

// Back-buffer pixels: the title three times (two shadows, then the face), each line of the
// instructions over its shadow one pixel to the right.
constexpr int32_t TITLE_X = 208, TITLE_Y = 64;
constexpr int32_t LINES_X = 166, LINES_Y = 180, LINE_STEP = 24;

// The palette: five icons four times enlarged down the right edge, each overlapping the next.
constexpr int32_t PALETTE_X = 256;
constexpr int32_t ICON_STEP = 48;
constexpr int32_t ICON_COUNT = 5;
constexpr float ICON_SCALE = 4.0f;
constexpr int32_t RESET_ICON = 4;
// Clicks count from 16 pixels above the first icon's band.
constexpr int32_t PALETTE_CLICK_TOP = 16;
constexpr int32_t PALETTE_CLICK_HEIGHT = 240;
constexpr int32_t HIGHLIGHT_X = 16, HIGHLIGHT_Y = 32;
constexpr int32_t BLINK_PERIOD = 16, BLINK_STEP = 10;

struct Icon {
  int32_t srcX, srcY;
  int32_t red, green, blue;
};
constexpr Icon ICONS[ICON_COUNT] = {
    {48, 32, 255, 0, 0},      // red seed
    {48, 32, 0, 255, 0},      // green seed
    {48, 32, 0, 0, 255},      // blue seed
    {80, 32, 255, 255, 255},  // watering can
    {96, 32, 255, 255, 255},  // empty the garden
};

// The cursors: the seed cursor by its upper-left corner at the mouse, the can by its lower
// left, turned while it pours.
constexpr int32_t CURSOR_FRAMES = 10;
constexpr int32_t POUR_FRAME_TICKS = 5;
constexpr int32_t SEED_CURSOR_X = 32, SEED_CURSOR_Y = 32, SEED_CURSOR_HELD_Y = 48;
constexpr int32_t CAN_X = 80, CAN_Y = 32;
constexpr float POUR_ANGLE = static_cast<float>(GEOM_PI / 6);

// A stage loaded from a file may be anything.
int32_t StageSourceX(int32_t stage) { return WrapMul(stage, TILE_SIZE); }

void DrawTile(int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue, int32_t srcX,
              int32_t srcY) {
  DrawSprite(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, 0.0f, ATLAS_SLOT, red, green,
             blue, 255, srcX, srcY, TILE_SIZE, TILE_SIZE, false, false);
}

void DrawIcon(int32_t y, int32_t red, int32_t green, int32_t blue, int32_t srcX, int32_t srcY) {
  DrawSprite(static_cast<float>(PALETTE_X), static_cast<float>(y), ICON_SCALE, ICON_SCALE, 0.0f,
             ATLAS_SLOT, red, green, blue, 255, srcX, srcY, TILE_SIZE, TILE_SIZE, false, false);
}

void DrawCursorSprite(int32_t x, int32_t y, float angle, int32_t srcX, int32_t srcY) {
  DrawSprite(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, angle, ATLAS_SLOT, 255, 255,
             255, 255, srcX, srcY, TILE_SIZE, TILE_SIZE, false, false);
}

// Waits for the first click or press of button 1; the garden is emptied then and shown from
// the next tick on.
void RunTitle() {
  DrawBackground();
  DrawText(TITLE_X + 2, TITLE_Y + 2, TITLE, 10, 10, 10, 100, FONT_LARGE);
  DrawText(TITLE_X + 4, TITLE_Y + 4, TITLE, 10, 10, 10, 40, FONT_LARGE);
  DrawText(TITLE_X, TITLE_Y, TITLE, 255, 255, 255, 255, FONT_LARGE);
  for (int32_t i = 0; i < INSTRUCTION_LINES; ++i) {
    const int32_t y = LINES_Y + LINE_STEP * i;
    DrawText(LINES_X + 1, y, INSTRUCTIONS[i], 0, 0, 0, 100, FONT_MEDIUM);
    DrawText(LINES_X, y, INSTRUCTIONS[i], 255, 255, 255, 255, FONT_MEDIUM);
  }
  if (InputPressed.mouseLeft != 0 || InputPressed.buttons[0] != 0) {
    ResetGarden();
    Scene = SceneKind::Garden;
  }
}

// The palette comes after the growth pass: a tool picked now first acts on the next tick.
void RunGarden() {
  DrawBackground();
  StepGarden(InputHeld.mouseLeft != 0, InputHeld.mouseX, InputHeld.mouseY, Tool, GrowthSpeed,
             DrawGardenCell);
  RunPalette();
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
  DrawSprite(x, static_cast<float>(y), PLANT_SCALE, PLANT_SCALE, 0.0f, ATLAS_SLOT, 255, 255, 255,
             255, srcX, BASE_LAYER_Y, TILE_SIZE, TILE_SIZE, false, false);
  DrawSprite(x, static_cast<float>(y + drop), PLANT_SCALE, PLANT_SCALE, 0.0f, ATLAS_SLOT,
             cell.red & 0xFF, cell.green & 0xFF, cell.blue & 0xFF, 255, srcX, COLOUR_LAYER_Y,
             TILE_SIZE, TILE_SIZE, false, false);
}

void RunPalette() {
  PaletteBlinkCounter = (PaletteBlinkCounter + 1) % BLINK_PERIOD;
  for (int32_t k = 0; k < ICON_COUNT; ++k) {
    const Icon& icon = ICONS[k];
    DrawIcon(ICON_STEP * k, icon.red, icon.green, icon.blue, icon.srcX, icon.srcY);
  }
  DrawIcon(WrapMul(ICON_STEP, static_cast<int32_t>(Tool)), 255, 255,
           255 - BLINK_STEP * PaletteBlinkCounter, HIGHLIGHT_X, HIGHLIGHT_Y);

  // Only the tick of the click: sliding onto the palette with the button held picks nothing.
  // Bands are 48 pixels from y 16; the first one reaches up to the top through the truncation.
  const int32_t y = InputHeld.mouseY - PALETTE_CLICK_TOP;
  if (InputPressed.mouseLeft != 0 && InputHeld.mouseX > PALETTE_X && y < PALETTE_CLICK_HEIGHT) {
    const int32_t k = y / ICON_STEP;
    if (k >= RESET_ICON) {
      ResetGarden();
    } else {
      Tool = static_cast<ToolKind>(k);
    }
  }
}

void DrawCursor() {
  const bool held = InputHeld.mouseLeft != 0;
  const int32_t x = InputHeld.mouseX;
  const int32_t y = InputHeld.mouseY;
  if (Tool == ToolKind::WateringCan) {
    if (held) {
      DrawCursorSprite(x, y - TILE_SIZE, POUR_ANGLE, CAN_X,
                       CAN_Y + TILE_SIZE * (CursorAnimCounter / POUR_FRAME_TICKS));
    } else {
      DrawCursorSprite(x, y - TILE_SIZE, 0.0f, CAN_X, CAN_Y);
    }
    return;
  }
  DrawCursorSprite(x, y, 0.0f, SEED_CURSOR_X, held ? SEED_CURSOR_HELD_Y : SEED_CURSOR_Y);
}

bool RunGameFrame() {
  if (Scene == SceneKind::Title) {
    RunTitle();
  } else {
    RunGarden();
  }
  CursorAnimCounter = (CursorAnimCounter + 1) % CURSOR_FRAMES;
  DrawCursor();
  return false;
}

}  // namespace game
