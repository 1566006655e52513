#pragma once
// Null sound and music: an output that always opens and a synthesizer that loads any file, both
// silent; they count what would sound. The game's sound and music over them are ours.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/audio.h"

namespace platform::null {

class NullSound final : public host::AudioOutput {
  class Voice final : public host::Voice {
   public:
    explicit Voice(NullSound& owner) : owner_(owner) { ++owner_.liveBuffers; }
    ~Voice() override { --owner_.liveBuffers; }
    void SetSamples(const host::PcmSamples&) override {}
    bool Play(uint32_t, bool) override { return ++owner_.plays != 0; }

   private:
    NullSound& owner_;
  };

 public:
  bool Open() override { return true; }
  void Close() override {}
  std::unique_ptr<host::Voice> OpenVoice() override { return std::make_unique<Voice>(*this); }

  // Buffers made and not yet released (a voice each), and every Play so far.
  int32_t liveBuffers = 0;
  uint64_t plays = 0;
};

class NullMusic final : public host::MusicOutput {
  struct Piece final : host::MusicPiece {
    explicit Piece(const char* path) : path(path) {}
    std::string path;
  };

 public:
  std::unique_ptr<host::MusicPiece> LoadMidi(const char* path) override {
    return std::make_unique<Piece>(path);
  }
  bool PlayMidi(host::MusicPiece& piece, uint32_t repeats) override {
    playing = static_cast<Piece&>(piece).path;
    playingRepeats = repeats;
    return true;
  }
  void StopMidi() override {
    playing.clear();
    playingRepeats = 0;
  }

  // The file of the piece playing ("" when none) and its repeats.
  std::string playing;
  uint32_t playingRepeats = 0;
};

}  // namespace platform::null
