#pragma once
// The WAV files a sound slot accepts: a RIFF "WAVE" form holding a PCM "fmt " chunk and,
// after it, a "data" chunk.
#include <cstdint>
#include <span>

#include "platform/sound.h"

namespace game {

// The largest sound file read: 16 MiB, over a minute and a half of 16-bit stereo at 44.1 kHz,
// far longer than any sound effect. A larger file is refused before it is read, since the
// file and its buffer are both held in memory while it loads.
constexpr uint64_t MAX_WAVE_FILE_BYTES = uint64_t{16} << 20;

struct WaveData {
  platform::WaveFormat format;
  std::span<const uint8_t> samples;  // inside the file's bytes
};

// The walk over a whole file's bytes. Every chunk size is checked against them, so any bytes
// are safe to hand it; false for a file that the rules above do not accept.
bool FindWaveData(std::span<const uint8_t> file, WaveData& out);

}  // namespace game
