#pragma once
// The sound and music the game calls, once for every backend, over the backend's audio output
// and synthesizer (platform/host/audio.h): the sound device and its static buffers, the
// performance, its segments and their loader, with every check and result code of theirs.
#include <cstdint>

#include "platform/host/audio.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace platform::system {

// Sound and music share one output. The sound device and the performance open it; a buffer or
// a segment only plays through an output already open, and keeps it open while it lives. The
// last of them to go closes it.
class SharedOutput {
 public:
  SharedOutput(host::AudioOutput& output, host::MusicOutput& synthesizer)
      : output(output), synthesizer(synthesizer) {}

  // One more user, opening the output for the first.
  bool Open();
  // One more user of an output already open; false when it is not.
  bool Share();
  // One user fewer, closing the output after the last.
  void Release();

  host::AudioOutput& output;
  host::MusicOutput& synthesizer;
  // The piece playing, if any, so that freeing it stops it first.
  const host::MusicPiece* playing = nullptr;

 private:
  uint32_t users_ = 0;
};

// What a backend installs as both the sound and the music of the game.
class Audio final : public SoundApi, public MusicApi {
 public:
  Audio(host::AudioOutput& output, host::MusicOutput& synthesizer) : shared_(output, synthesizer) {}

  // RESULT_NOT_AVAILABLE when the output cannot be opened.
  Result CreateSoundDevice(SoundDevice** out) override;
  MusicPerformance* CreatePerformance() override;
  MusicLoader* CreateLoader() override;

 private:
  SharedOutput shared_;
};

}  // namespace platform::system
