/*
 * Creates the fonts, draws text with them and keeps an overlay of formatted numbers. CreateFonts
 * fills the shared font table from one common description, and DrawText looks its font up there on
 * each call. ReleaseFonts must come before a second CreateFonts, which overwrites the handles
 * without releasing them.
 */
#include "gfx/text.h"

#include <cstdio>

#include "core/handle.h"
#include "gfx/device.h"

namespace game {

platform::FontDesc MakeFontDesc(int32_t height) {
  platform::FontDesc desc;
  desc.height = height;  // positive: a cell height
  desc.width = 0;
  desc.escapement = 0;
  desc.orientation = 0;
  desc.weight = 0;
  desc.italic = false;
  desc.underline = false;
  desc.strikeOut = false;
  desc.charSet = FONT_CHARSET_SHIFTJIS;
  desc.outputPrecision = 0;
  desc.clipPrecision = 0;
  desc.quality = FONT_QUALITY_ANTIALIASED;
  desc.pitchAndFamily = 0;
  desc.faceName = FONT_FACE;
  return desc;
}

void CreateFonts() {
  for (int32_t i = 0; i < FONT_COUNT; ++i) {
    platform::Font* font = nullptr;
    if (platform::Failed(platform::GetGraphicsApi().CreateFont(
            RenderDevice, MakeFontDesc(FONT_HEIGHTS[i]), &font))) {
      // Whatever a failed call left in the pointer is dropped, since DrawText takes non-null to
      // mean usable.
      font = nullptr;
    }
    Fonts[i] = font;
  }
}

void ReleaseFonts() {
  for (platform::Font*& font : Fonts) ReleaseHandle(font);
}

void DrawText(int32_t x, int32_t y, const char* text, int32_t red, int32_t green, int32_t blue,
              int32_t alpha, int32_t font) {
  platform::Rect rect{x, y, 0, 0};
  const uint32_t colour =
      static_cast<uint32_t>(alpha & 255) << 24 | static_cast<uint32_t>(red & 255) << 16 |
      static_cast<uint32_t>(green & 255) << 8 | static_cast<uint32_t>(blue & 255);
  if (font < 0 || font >= FONT_COUNT || Fonts[font] == nullptr) return;
  // The rectangle has no extent, so clipping to it would hide the text; -1 means the length runs
  // to the terminator.
  Fonts[font]->DrawText(text, -1, rect, platform::TEXT_NOCLIP, colour);
}

void FormatTextSlot(int32_t slot, float value) {
  if (slot < 0 || slot >= TEXT_SLOT_COUNT) return;
  // Any float fits: "%.2f" of the largest needs 43 characters before the terminator.
  std::snprintf(TextSlots[slot], TEXT_SLOT_SIZE, "%.2f", static_cast<double>(value));
}

void DrawTextSlots() {
  for (int32_t i = 0; i < TEXT_SLOT_COUNT; ++i) {
    // A 12-pixel cell every 16 pixels leaves 4 between lines: slot 3 starts at y = 48.
    DrawText(0, 16 * i, TextSlots[i], 255, 255, 255, 255, FONT_SMALL);
  }
}

}  // namespace game
