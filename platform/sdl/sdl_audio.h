#pragma once
// Audio output on SDL2_mixer. Every voice is a mixer channel of its own, holding its samples in
// the mixer's format, converted whenever they are given. Music is Standard MIDI Files
// synthesized by FluidSynth with a General MIDI soundfont.
#include <vector>

#include "platform/host/audio.h"

namespace platform::sdl {

// What the mixer plays: 44100 Hz, signed 16-bit samples in the machine's order, stereo.
constexpr int MIXER_RATE = 44100;
constexpr int MIXER_CHANNELS = 2;

// The soundfont when SDL_SOUNDFONTS does not name one: Debian's General MIDI set.
inline constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SdlAudio final : public host::AudioOutput, public host::MusicOutput {
 public:
  // tell: say once on standard error why there is no sound, for a player who asked.
  explicit SdlAudio(bool tell = false) : tell_(tell) {}
  // Takes SDL's audio down, if it was brought up.
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the mixer, bringing SDL's audio up the first time; false when SDL has no audio
  // output (no sound card, no audio driver) or it cannot be opened. SDL's audio stays up
  // either way until we go, so a second try neither brings it up again nor waits for it.
  bool Open() override;
  // Closes the mixer; SDL's audio stays up.
  void Close() override;
  std::unique_ptr<host::Voice> OpenVoice() override;

  std::unique_ptr<host::MusicPiece> LoadMidi(const char* path) override;
  bool PlayMidi(host::MusicPiece& piece, uint32_t repeats) override;
  void StopMidi() override;

 private:
  class Channel;
  class Piece;

  // The mixer channels that voices hold.
  std::vector<bool> channelTaken_;
  bool sdlAudioUp_ = false;
  bool tell_;
};

}  // namespace platform::sdl
