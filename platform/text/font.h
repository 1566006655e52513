#pragma once
// Fonts for every backend that draws with our rasteriser. The face is found through
// fontconfig, FreeType rasterises each string once into an alpha image, and the raster
// device draws that image tinted and blended like a sprite, so text looks the same on
// every backend. No windowing library needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"

namespace platform::text {

// The packaged Japanese gothic face, for when fontconfig offers none.
constexpr const char* JAPANESE_GOTHIC_FILE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// What every backend drawing with our rasteriser answers for CreateFont. The face is the
// description's (its name in Shift-JIS), asked of fontconfig in Japanese for the Shift-JIS
// character set and taken only if it has Japanese glyphs, else JAPANESE_GOTHIC_FILE.
// A positive height is the cell height in pixels (ascent plus descent), a negative one the
// em; weight and italic choose the style. Always anti-aliased; width, escapement,
// orientation, underline and strike-out are not drawn.
// With no usable face the result is RESULT_NOT_AVAILABLE and *out null; the first such
// failure of the process says so in one line on standard error, later ones are silent.
//
// The font's DrawText takes Shift-JIS (code page 932) text, count -1 for NUL-terminated,
// and draws it with the cell's top-left at (rect.left, rect.top) in back-buffer pixels in
// the ARGB colour, lines broken at '\n'. With TEXT_NOCLIP nothing is clipped; without it
// the text is clipped to the rectangle. Returns the lines' height. The device's states are
// left as they were; the frame bracket is neither needed nor touched.
Result CreateFont(GraphicsDevice* rasterDevice, const FontDesc& desc, Font** out);

// Code page 932 text to code points, never reading past size bytes. A byte that starts no
// character, or a lead byte whose trail byte is not one, is skipped and the next byte read
// afresh; a lead byte cut off by the end is dropped.
std::u32string DecodeShiftJis(const char* text, size_t size);
// UTF-8 text to code page 932; characters the code page lacks are left out.
std::string EncodeShiftJis(std::string_view utf8);

// Where faces are looked for: fontconfig (in a build that has it), then a file named for the
// family (UTF-8), then the fallback file. Setting it forgets the faces found so far and
// whether their lack was reported.
struct FontSearch {
  struct FamilyFile {
    std::string family;
    std::string path;
  };
  bool fontconfig = true;
  std::string fallbackFile = JAPANESE_GOTHIC_FILE;
  std::vector<FamilyFile> families;
};
void SetFontSearch(const FontSearch& search);

// Each font keeps the images of the strings it drew, the least recently drawn evicted first
// once either bound is passed. A string larger than the texel bound is drawn uncached.
constexpr size_t FONT_CACHE_STRINGS = 64;
constexpr size_t FONT_CACHE_TEXELS = size_t(1) << 20;

// For tests and benchmarks; font must be one made by CreateFont.
struct FontCacheStats {
  size_t strings = 0;
  size_t texels = 0;
  uint64_t rasterised = 0;  // strings rasterised so far, cached or not
};
FontCacheStats FontCache(Font* font);
// Strings kept at most (0: every draw rasterises anew); evicts down to it at once.
void SetFontCacheStrings(Font* font, size_t strings);
// The family of the face the font draws with, as the face names it.
std::string FontFamily(Font* font);

// What laying text out needs, in pixels: the cell height of a line (DrawText's lines are this
// far apart) and how far DrawText's pen advances over the longest line of a Shift-JIS text.
int32_t FontCellHeight(Font* font);
int32_t TextAdvance(Font* font, const char* text, size_t size);

}  // namespace platform::text
