// Hostile sound files. The bytes go to the RIFF walk straight, then as a file through a sound
// slot's load on the null backend's device (a buffer made, locked and filled), and the slot is
// played.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "app/main_window.h"
#include "audio/sound.h"
#include "audio/wave.h"
#include "platform/null/null_backend.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

platform::null::NullBackend* Backend = nullptr;
std::filesystem::path SoundFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Backend = new platform::null::NullBackend;
  SoundFile = fuzzsupport::ScratchFolder() / "sound.wav";
  game::CreateMainWindow();
  if (!game::InitSound()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::WaveData wave;
  if (game::FindWaveData({data, size}, wave)) {
    // The samples lie inside the file.
    if (wave.samples.data() < data || wave.samples.data() + wave.samples.size() > data + size)
      __builtin_trap();
    if (wave.format.formatTag != platform::WAVE_FORMAT_PCM) __builtin_trap();
  }
  fuzzsupport::WriteWholeFile(SoundFile, data, size);
  game::LoadSoundSlot(SoundFile.c_str(), 3);
  game::PlaySoundSlot(3);
  // Exactly one buffer lives while the slot holds one.
  if (Backend->sound.liveBuffers != (game::SoundSlots[3].buffer != nullptr ? 1 : 0))
    __builtin_trap();
  game::LoadSoundSlot("", 3);
  if (Backend->sound.liveBuffers != 0 || game::SoundSlots[3].buffer != nullptr) __builtin_trap();
  return 0;
}
