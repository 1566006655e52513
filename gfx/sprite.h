#pragma once
// The sprite renderer: one textured, tinted quad per call, in pre-transformed vertices of
// the 640x480 back buffer. DrawSprite and FillRect take logical 320x240 pixels and double
// them; DrawQuad and DrawBeam take back-buffer pixels.
#include <cstdint>

#include "gfx/graphics_state.h"

namespace game {

// Each draw carries its own settings to the vertex builder in its request, so this record
// keeps its reset values and no draw sees another's.
inline constexpr SpriteSettings& SpriteState = GraphicsLayer.spriteState;

void ResetSpriteState();

// Only the low 8 bits of each channel count, so callers may pass their signed values as
// they are (-1 is 255).
uint32_t PackColour(int32_t red, int32_t green, int32_t blue, int32_t alpha);

// (x, y): logical top-left of the unrotated, scaled sprite; the angle turns it about its
// centre. A negative scale mirrors it.
void DrawSprite(float x, float y, float scaleX, float scaleY, float angle, int32_t slot,
                int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t srcX, int32_t srcY,
                int32_t srcW, int32_t srcH, bool additive, bool linearFilter);
void DrawSpritePacked(float x, float y, float scaleX, float scaleY, float angle, int32_t slot,
                      uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                      bool additive, bool linearFilter);
// A solid tinted logical rectangle, cut from the atlas's white texel.
void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t red, int32_t green, int32_t blue,
              int32_t alpha, bool additive);
// Corner k at (xk, yk) in back-buffer pixels receives the source rectangle's corner k
// (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left).
// Kept as part of the system: this game does not call it today, tests do.
void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
              int32_t slot, uint32_t colour, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
              bool additive, bool linearFilter);
// A band 2*halfWidth thick from (x0, y0) to (x1, y1) in back-buffer pixels.
// Kept as part of the system: this game does not call it today, tests do.
void DrawBeam(float x0, float y0, float x1, float y1, float halfWidth, uint32_t colour,
              bool additive, bool linearFilter);

}  // namespace game
