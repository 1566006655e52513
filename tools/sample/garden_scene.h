#pragma once
// The garden scene's reference frame: a fixed field, palette and pouring can, rendered by one
// real tick of the game on the null backend. The golden-frame test compares it with the
// checked-in picture; render_golden writes that picture again when the scene is meant to
// change.
#include <string>

#include "core/shell_state.h"
#include "platform/image/image.h"

namespace sample {

// Every stage in the three seed colours and in mixed ones, plants bobbing, one mixing and one
// spending itself this tick, the watering can pouring over a plant, the can highlighted on
// the palette. Starts and shuts the game down on a null backend of its own and leaves the
// scene, the field and the input records as a fresh program has them. Opaque pixels; an
// empty image when the atlas cannot be loaded. In a window the back buffer has the desktop's
// 32-bit format; full screen's is R5G6B5.
platform::image::Image RenderGardenScene(const std::string& atlasFile,
                                         game::ScreenModeKind mode = game::ScreenModeKind::Window);

// The title scene of a fresh program, its texts drawn in the fonts the machine resolves, the
// seed cursor below them, rendered the same way.
platform::image::Image RenderTitleScene(const std::string& atlasFile);

}  // namespace sample
