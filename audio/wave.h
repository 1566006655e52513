#pragma once
// The WAV files a sound slot accepts: a RIFF "WAVE" form holding a PCM "fmt " chunk and,
// after it, a "data" chunk.
#include <cstdint>
#include <span>

#include "platform/sound.h"

namespace game {

struct WaveData {
  platform::WaveFormat format;
  std::span<const uint8_t> samples;  // inside the file's bytes
};

// The walk over a whole file's bytes. Every chunk size is checked against them, so any bytes
// are safe to hand it; false for a file that the rules above do not accept.
bool FindWaveData(std::span<const uint8_t> file, WaveData& out);

}  // namespace game
