/*
 * Defines the audio layer's shared record, constant-initialized so it is ready before dynamic
 * initializers run.
 */
#include "audio/audio_state.h"

namespace game {

constinit AudioLayerState AudioLayer;

void ResetAudioLayer() { AudioLayer = {}; }

}  // namespace game
