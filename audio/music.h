#pragma once
// Background music: one Standard MIDI File at a time, once or looped, through a performance
// that plays on the sound device and a loader that makes pieces from files.
#include <cstdint>

#include "audio/audio_state.h"
#include "platform/music.h"

namespace game {

// A looped piece plays once and then this many times again.
constexpr uint32_t MUSIC_LOOP_REPEATS = 100;

// Each empty until made and again once released.
inline constexpr platform::MusicPerformance*& Performance = AudioLayer.performance;
inline constexpr platform::MusicLoader*& Loader = AudioLayer.loader;
inline constexpr platform::MusicSegment*& CurrentPiece = AudioLayer.currentPiece;
// What the last PlayMusic was asked to play, for ReplayMusic.
inline constexpr char (&RememberedMusicName)[MUSIC_NAME_SIZE] = AudioLayer.rememberedMusicName;
inline constexpr bool& RememberedMusicLoop = AudioLayer.rememberedMusicLoop;

// The performance on AudioDevice (or a device of its own) with the default port, and the
// loader. False when any step failed; what was made is kept until ReleaseMusic.
bool InitMusic();
// Stops and discards the piece playing, then loads and starts the named one, looped or once.
// A failed load releases the performance and the loader: no music plays for the rest of the
// run. A name longer than 63 characters is refused: false, and nothing changes.
// Kept as part of the system: this game does not call it today, tests do.
bool PlayMusic(const char* fileName, bool loop);
// PlayMusic with the remembered name and loop flag.
// Kept as part of the system: this game does not call it today, tests do.
bool ReplayMusic();
// All music stops at once; the current piece is unloaded and released.
void StopMusic();
// Stops, then releases the piece, the loader and the performance, each only if held.
void ReleaseMusic();
// A new segment of the file with its instruments downloaded, or null.
platform::MusicSegment* LoadMusicSegment(const char* fileName);

}  // namespace game
