#pragma once
// The graphics layer's state in one record: the device and what belongs to it, the texture
// slots, the fonts and text slots, the sprite settings and the widgets' progress. Each part
// keeps its own name, a reference into the record, beside the operations that use it.
#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

namespace game {

struct TextureSlot {
  platform::Texture* texture = nullptr;  // empty when nothing is loaded or the load failed
  uint32_t width = 0;
  uint32_t height = 0;
};

constexpr int32_t TEXTURE_SLOT_COUNT = 1;

constexpr int32_t FONT_COUNT = 3;
constexpr int32_t TEXT_SLOT_COUNT = 16;
constexpr size_t TEXT_SLOT_SIZE = 128;

// The angle, scales, tint and blend of a draw, at their reset values.
struct SpriteSettings {
  float angle = 0.0f;  // radians; positive turns the picture counter-clockwise on screen
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;  // alpha<<24 | red<<16 | green<<8 | blue
  int32_t additive = 0;           // 0 alpha blending, 1 additive
};

struct ColourCycler {
  int32_t red, green, blue;
  int32_t targetRed, targetGreen, targetBlue;
  int32_t counter;  // 0-255
};

struct PointerSquash {
  float squashX, squashY;
};

struct ResettablePair {
  int32_t start, current;
};
struct ResettableValues {
  int32_t first, second;
  ResettablePair third, fourth, fifth;
};

struct GraphicsLayerState {
  platform::GraphicsSystem* renderSystem = nullptr;
  platform::GraphicsDevice* renderDevice = nullptr;
  platform::PresentParameters presentParams;
  platform::PixelFormat desktopFormat = platform::PixelFormat::Unknown;
  platform::FrameBracket* frameSprite = nullptr;
  TextureSlot textureSlots[TEXTURE_SLOT_COUNT];
  platform::Font* fonts[FONT_COUNT] = {};
  char textSlots[TEXT_SLOT_COUNT][TEXT_SLOT_SIZE] = {};
  SpriteSettings spriteState;
  int32_t fadeTotal = 0;
  ColourCycler cycleState = {0, 0, 0, 0, 0, 255, 0};
  PointerSquash squash = {0.5f, 0.5f};
  ResettableValues resettables = {};
};

extern GraphicsLayerState GraphicsLayer;

// Back to a fresh program's graphics state, releasing nothing; for tests and tools that run
// the game more than once.
void ResetGraphicsLayer();

}  // namespace game
