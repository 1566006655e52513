#pragma once
// The three fonts text is drawn with. They belong to the device: released before every
// reset and created again after it.
#include <cstddef>
#include <cstdint>

#include "gfx/graphics_state.h"
#include "platform/graphics.h"

namespace game {

constexpr int32_t FONT_SMALL = 0;
constexpr int32_t FONT_MEDIUM = 1;
constexpr int32_t FONT_LARGE = 2;

// Cell heights in pixels, by font index.
constexpr int32_t FONT_HEIGHTS[FONT_COUNT] = {12, 16, 32};
// "ＭＳ ゴシック" in Shift-JIS.
constexpr const char* FONT_FACE = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr uint32_t FONT_CHARSET_SHIFTJIS = 128;
constexpr uint32_t FONT_QUALITY_ANTIALIASED = 4;

// Each empty until created; a font whose creation failed stays empty.
inline constexpr platform::Font* (&Fonts)[FONT_COUNT] = GraphicsLayer.fonts;

// Narrow, NUL-terminated texts drawn as an overlay; every slot starts empty and keeps its
// text until formatted again.
inline constexpr char (&TextSlots)[TEXT_SLOT_COUNT][TEXT_SLOT_SIZE] = GraphicsLayer.textSlots;

// The description every font shares, at the given cell height.
platform::FontDesc MakeFontDesc(int32_t height);

// Expects the handles to be empty.
void CreateFonts();
// Safe when some or all fonts are missing.
void ReleaseFonts();

// Shift-JIS text with its top-left corner at back-buffer pixel (x, y), not doubled like
// sprites. Only the low 8 bits of each channel count. A font index outside 0-2, or a font
// that could not be made, draws nothing. Only while a frame is open.
void DrawText(int32_t x, int32_t y, const char* text, int32_t red, int32_t green, int32_t blue,
              int32_t alpha, int32_t font);

// The value with two decimals ("%.2f"); a slot outside 0-15 writes nothing.
void FormatTextSlot(int32_t slot, float value);
// Every slot in white in the small font, one every 16 back-buffer pixels down from (0, 0).
void DrawTextSlots();

}  // namespace game
