#pragma once
// Sound and music on SDL2_mixer. Every sound buffer has a mixer channel of its own, so playing
// it again restarts it; its PCM is converted to the mixer's format whenever it is unlocked.
// Music is Standard MIDI Files synthesized by FluidSynth with a General MIDI soundfont. The
// mixer is opened by the first of the sound device, the performance, a buffer or a segment
// that needs it, and closed when the last of them is released.
#include "platform/music.h"
#include "platform/sound.h"

namespace platform::sdl {

// What the mixer plays: 44100 Hz, signed 16-bit samples in the machine's order, stereo.
constexpr int MIXER_RATE = 44100;
constexpr int MIXER_CHANNELS = 2;

// The soundfont when SDL_SOUNDFONTS does not name one: Debian's General MIDI set.
inline constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class SdlSoundApi final : public SoundApi {
 public:
  // Fails when SDL has no audio output (no sound card, no audio driver).
  Result CreateSoundDevice(SoundDevice** out) override;
};

class SdlMusicApi final : public MusicApi {
 public:
  MusicPerformance* CreatePerformance() override;
  MusicLoader* CreateLoader() override;
};

}  // namespace platform::sdl
