/*
 * Defines the garden record, constant-initialised so that start-up code always finds it filled.
 */
#include "garden/garden_state.h"

namespace game {

constinit GardenLayerState GardenLayer;

void ResetGardenLayer() { GardenLayer = {}; }

}  // namespace game
