/*
 * Defines the graphics record; a reset assigns in place, so references into it stay valid.
 */
#include "gfx/graphics_state.h"

namespace game {

constinit GraphicsLayerState GraphicsLayer;

void ResetGraphicsLayer() { GraphicsLayer = {}; }

}  // namespace game
