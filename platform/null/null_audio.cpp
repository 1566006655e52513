/*
 * Records audio calls instead of sounding them: voices count themselves and their plays on the
 * NullSound they refer to, and the music keeps the path and repeats of the piece last started
 * until it is stopped.
 */
#include "platform/null/null_audio.h"

namespace platform::null {
namespace {

class Voice final : public host::Voice {
 public:
  // Paired with the destructor's decrement, so a voice must not outlive its owner.
  explicit Voice(NullSound& owner) : owner_(owner) { ++owner_.liveBuffers; }
  ~Voice() override { --owner_.liveBuffers; }
  void SetSamples(const host::PcmSamples&) override {}
  bool Play(uint32_t, bool) override {
    ++owner_.plays;
    return true;
  }

 private:
  NullSound& owner_;
};

struct Piece final : host::MusicPiece {
  explicit Piece(std::string path) : path(std::move(path)) {}
  std::string path;
};

}  // namespace

std::unique_ptr<host::Voice> NullSound::OpenVoice() { return std::make_unique<Voice>(*this); }

std::unique_ptr<host::MusicPiece> NullMusic::LoadMidi(const char* path) {
  return std::make_unique<Piece>(path);
}

bool NullMusic::PlayMidi(host::MusicPiece& piece, uint32_t repeats) {
  // The cast holds only for pieces made by LoadMidi. The path is copied, so the piece may be
  // destroyed while its name stays here.
  playing = static_cast<Piece&>(piece).path;
  playingRepeats = repeats;
  return true;
}

void NullMusic::StopMidi() {
  playing.clear();
  playingRepeats = 0;
}

}  // namespace platform::null
