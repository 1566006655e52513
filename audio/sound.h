#pragma once
// The sound-effect slots: each holds one static buffer filled from a PCM WAV file and a
// cool-down in ticks; a slot plays only while its cool-down is 0.
#include <cstdint>

#include "audio/audio_state.h"
#include "platform/sound.h"

namespace game {

// Where ReleaseSound leaves every cool-down.
constexpr int32_t SOUND_RELEASED_COOLDOWN = 10;

// Empty until InitSound made it, and again after ReleaseSound. The music plays through it.
inline constexpr platform::SoundDevice*& AudioDevice = AudioLayer.audioDevice;
inline constexpr SoundSlot (&SoundSlots)[SOUND_SLOT_COUNT] = AudioLayer.soundSlots;

// The default output device at the normal cooperative level for MainWindow. False when either
// failed; a device whose level could not be set is kept until ReleaseSound.
bool InitSound();
// Replaces the slot's sound with the file's and sets its cool-down to 0, whatever the load
// gave: a failed load leaves the slot empty, a failed fill leaves it the unfilled buffer. A slot
// outside the table is left alone.
// Kept as part of the system: this game does not call it today, tests do.
void LoadSoundSlot(const char* fileName, int32_t slot);
// Once from the start, when the slot holds a sound and its cool-down is 0. A sound still
// playing starts again. Playing does not arm the cool-down.
// Kept as part of the system: this game does not call it today, tests do.
void PlaySoundSlot(int32_t slot);
// Once a tick: every cool-down falls by one and stops at 0.
void TickSoundCooldowns();
// Every buffer and the device released, every cool-down 10. Safe to repeat.
void ReleaseSound();

// The steps of a load, in the order LoadSoundSlot runs them.
bool LoadWaveFile(const char* fileName, platform::SoundBuffer** buffer);
bool CreateStaticBuffer(platform::SoundBuffer** buffer, uint32_t size, platform::WaveFormat format);
bool FillSoundBuffer(platform::SoundBuffer* buffer, const uint8_t* samples, uint32_t size);

}  // namespace game
