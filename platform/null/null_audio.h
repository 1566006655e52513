#pragma once
// Null sound and music: an output that always opens and a synthesizer that loads any file, both
// silent; they count what would sound. The game's sound and music over them are ours.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/audio.h"

namespace platform::null {

class NullSound final : public host::AudioOutput {
 public:
  bool Open() override { return true; }
  void Close() override {}
  std::unique_ptr<host::Voice> OpenVoice() override;

  // Buffers made and not yet released (a voice each), and every Play so far.
  int32_t liveBuffers = 0;
  uint64_t plays = 0;
};

class NullMusic final : public host::MusicOutput {
 public:
  std::unique_ptr<host::MusicPiece> LoadMidi(const char* path) override;
  bool PlayMidi(host::MusicPiece& piece, uint32_t repeats) override;
  void StopMidi() override;

  // The file of the piece playing ("" when none) and its repeats.
  std::string playing;
  uint32_t playingRepeats = 0;
};

}  // namespace platform::null
