#pragma once
// Null sound and music: they behave, count and stay silent.
#include <cstdint>
#include <string>
#include "platform/music.h"
#include "platform/sound.h"

namespace platform::null {

// A device that takes every playable buffer and keeps its samples; playing only counts.
class NullSound final : public SoundApi {
 public:
  Result CreateSoundDevice(SoundDevice** out) override;

  // Buffers made and not yet released, and every Play so far.
  int32_t liveBuffers = 0;
  uint64_t plays = 0;
};

// A performance that "plays" any segment its loader made, and a loader that makes one of any
// file it can open.
class NullMusic final : public MusicApi {
 public:
  MusicPerformance* CreatePerformance() override;
  MusicLoader* CreateLoader() override;

  // The file of the segment playing ("" when none) and its repeats.
  std::string playing;
  uint32_t playingRepeats = 0;
};

}  // namespace platform::null
