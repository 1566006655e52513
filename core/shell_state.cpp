#include "core/shell_state.h"

namespace game {

// Not constinit like the other layers' records: its folder names are strings, whose default
// construction is constant in some standard libraries only (not in the browser build's).
CoreLayerState CoreLayer;

void ResetCoreLayer() { CoreLayer = {}; }

}  // namespace game
