#pragma once
// The audio layer's state in one record: the sound device and its slots, and the music
// objects with what the last piece was asked. Each part keeps its own name, a reference into
// the record, beside the operations that use it.
#include <cstdint>

#include "platform/music.h"
#include "platform/sound.h"

namespace game {

constexpr int32_t SOUND_SLOT_COUNT = 24;

struct SoundSlot {
  platform::SoundBuffer* buffer = nullptr;  // empty until a load made one
  int32_t cooldown = 0;
};

// The remembered name holds at most 63 characters and its terminator.
constexpr uint32_t MUSIC_NAME_SIZE = 64;

struct AudioLayerState {
  platform::SoundDevice* audioDevice = nullptr;
  SoundSlot soundSlots[SOUND_SLOT_COUNT];
  platform::MusicPerformance* performance = nullptr;
  platform::MusicLoader* loader = nullptr;
  platform::MusicSegment* currentPiece = nullptr;
  char rememberedMusicName[MUSIC_NAME_SIZE] = {};
  bool rememberedMusicLoop = false;
};

extern AudioLayerState AudioLayer;

// Back to a fresh program's audio state, releasing nothing; for tests and tools that run the
// game more than once.
void ResetAudioLayer();

}  // namespace game
