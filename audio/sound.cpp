/*
 * Loads wave files into sound buffers held in numbered slots and plays them from there. A load
 * reads the whole file into memory, finds the samples in it, makes a buffer of their size on
 * AudioDevice and copies them in. InitSound has to come first, as no buffer is made without a
 * device. A slot plays only when it holds a buffer and its cooldown is 0.
 */
#include "audio/sound.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "audio/wave.h"
#include "core/handle.h"
#include "core/shell_state.h"

namespace game {

namespace {

// Valid slots are 0 to 23; for -1 or 24 the null result makes the callers do nothing.
SoundSlot* FindSoundSlot(int32_t slot) {
  if (slot < 0 || slot >= SOUND_SLOT_COUNT) return nullptr;
  return &SoundSlots[slot];
}

// The whole file in one block of its exact size; false for anything but a readable regular
// file of at most MAX_WAVE_FILE_BYTES, when the block cannot be had or the read comes up short.
bool ReadWholeFile(const char* fileName, std::unique_ptr<uint8_t[]>& bytes, size_t& size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  const uintmax_t length = std::filesystem::file_size(fileName, error);
  if (error || length > MAX_WAVE_FILE_BYTES) return false;
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return false;
  size = static_cast<size_t>(length);
  // One byte more than needed keeps an empty file's block a real one.
  bytes.reset(new (std::nothrow) uint8_t[size + 1]);
  const bool read = bytes != nullptr && std::fread(bytes.get(), 1, size, file) == size;
  std::fclose(file);
  return read;
}

}  // namespace

bool InitSound() {
  platform::SoundDevice* device = nullptr;
  if (platform::GetSoundApi().CreateSoundDevice(&device) != platform::RESULT_OK ||
      device == nullptr) {
    return false;
  }
  // Stored before the cooperative level is set, so the device stays held for ReleaseSound even
  // when that step fails.
  AudioDevice = device;
  return AudioDevice->SetCooperativeLevel(MainWindow, platform::SOUND_COOPERATIVE_NORMAL) ==
         platform::RESULT_OK;
}

bool LoadWaveFile(const char* fileName, platform::SoundBuffer** buffer) {
  std::unique_ptr<uint8_t[]> file;
  size_t fileSize = 0;
  if (!ReadWholeFile(fileName, file, fileSize)) return false;
  WaveData wave;
  if (!FindWaveData({file.get(), fileSize}, wave)) return false;
  // A data chunk's size field is 32 bits, so its samples always fit the buffer's size.
  const auto size = static_cast<uint32_t>(wave.samples.size());
  if (!CreateStaticBuffer(buffer, size, wave.format)) return false;
  // A failed fill still leaves the new buffer with the caller, who has to release it.
  return FillSoundBuffer(*buffer, wave.samples.data(), size);
}

bool CreateStaticBuffer(platform::SoundBuffer** buffer, uint32_t size,
                        platform::WaveFormat format) {
  if (AudioDevice == nullptr) return false;
  platform::SoundBufferDesc desc;
  desc.size = 36;
  desc.flags = platform::SOUND_BUFFER_STATIC | platform::SOUND_BUFFER_CTRL_FREQUENCY |
               platform::SOUND_BUFFER_CTRL_PAN | platform::SOUND_BUFFER_CTRL_VOLUME;
  desc.bufferBytes = size;
  desc.reserved = 0;
  desc.format = &format;
  platform::SoundBuffer* made = nullptr;
  if (AudioDevice->CreateSoundBuffer(desc, &made) != platform::RESULT_OK || made == nullptr) {
    return false;
  }
  *buffer = made;
  return true;
}

bool FillSoundBuffer(platform::SoundBuffer* buffer, const uint8_t* samples, uint32_t size) {
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t length1 = 0, length2 = 0;
  const auto lock = [&] {
    return buffer->Lock(0, size, &region1, &length1, &region2, &length2,
                        platform::SOUND_LOCK_FROM_WRITE_CURSOR);
  };
  platform::Result result = lock();
  // A lost buffer is restored and locked once more; a second failure fails the load.
  if (result == platform::RESULT_BUFFER_LOST) {
    buffer->Restore();
    result = lock();
  }
  if (result != platform::RESULT_OK) return false;

  if (length1 != 0) std::memcpy(region1, samples, length1);
  // The lock may come back in two parts: with 1000 bytes split 600 and 400, the second copy starts
  // at samples + 600.
  if (length2 != 0) std::memcpy(region2, samples + length1, length2);
  return buffer->Unlock(region1, length1, region2, length2) == platform::RESULT_OK;
}

void LoadSoundSlot(const char* fileName, int32_t slot) {
  SoundSlot* entry = FindSoundSlot(slot);
  if (entry == nullptr) return;
  ReleaseHandle(entry->buffer);
  // A failed load is silent; whatever buffer it made stays in the slot.
  LoadWaveFile(fileName, &entry->buffer);
  entry->cooldown = 0;
}

void PlaySoundSlot(int32_t slot) {
  SoundSlot* entry = FindSoundSlot(slot);
  if (entry == nullptr || entry->buffer == nullptr || entry->cooldown != 0) return;
  // Rewound first, so a sound that is still playing starts over instead of carrying on.
  entry->buffer->SetCurrentPosition(0);
  entry->buffer->Play(0, 0, 0);
}

void TickSoundCooldowns() {
  for (SoundSlot& slot : SoundSlots) {
    slot.cooldown -= 1;
    // Stops the count at 0, the only value that lets a slot play: 2 goes to 1, then 0, and stays
    // there.
    if (slot.cooldown < 0) slot.cooldown = 0;
  }
}

void ReleaseSound() {
  for (SoundSlot& slot : SoundSlots) {
    ReleaseHandle(slot.buffer);
    slot.cooldown = SOUND_RELEASED_COOLDOWN;
  }
  // The device goes last, after the buffers that were made on it.
  ReleaseHandle(AudioDevice);
}

}  // namespace game
