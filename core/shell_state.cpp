#include "core/shell_state.h"

namespace game {

constinit CoreLayerState CoreLayer;

void ResetCoreLayer() { CoreLayer = {}; }

}  // namespace game
