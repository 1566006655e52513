#include "gfx/text.h"

#include "gfx/device.h"
#include "gfx/handle.h"

namespace game {

platform::Font* Fonts[FONT_COUNT] = {};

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
    if (platform::Failed(platform::GetGraphicsApi().CreateFont(RenderDevice,
                                                               MakeFontDesc(FONT_HEIGHTS[i]),
                                                               &font))) {
      font = nullptr;
    }
    Fonts[i] = font;
  }
}

void ReleaseFonts() {
  for (platform::Font*& font : Fonts) ReleaseHandle(font);
}

}  // namespace game
