#pragma once
// The font code's side of FreeType and fontconfig: one library for the process, and the
// face a font description resolves to.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/graphics.h"

namespace platform::text {

// The process's FreeType library; null when FreeType cannot start.
FT_Library FreeTypeLibrary();

// A newly opened face for the description, its Unicode character map selected; the caller
// closes it with FT_Done_Face. Null when no usable face was found; the first time that
// happens in the process it is said on standard error.
FT_Face OpenFace(const FontDesc& desc);

}  // namespace platform::text
