#pragma once
// Sound and music platforms for tests: every call becomes one readable line in `log` (which may
// be shared with other fakes, so the place of each call among theirs shows), and faults can be
// injected.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "fakes/call_log.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace fakes {

// Objects: "sound device", "buffer 1", "buffer 2" ... in the order they were made.
class RecordingSound : public InstalledFake<platform::SoundApi, platform::SetSoundApi> {
 public:
  using InstalledFake::InstalledFake;

  platform::Result CreateSoundDevice(platform::SoundDevice** out) override;

  // Faults.
  platform::Result createDeviceResult = platform::RESULT_OK;
  platform::Result cooperativeLevelResult = platform::RESULT_OK;
  platform::Result createBufferResult = platform::RESULT_OK;
  std::deque<platform::Result> lockResults;  // one taken per Lock; success once empty
  platform::Result unlockResult = platform::RESULT_OK;
  // Where a lock from the write cursor starts: past 0, the lock wraps into two regions.
  uint32_t writeCursor = 0;

  // What was passed.
  platform::WindowHandle cooperativeWindow = nullptr;
  struct Buffer {
    platform::SoundBufferDesc desc;  // its format pointer emptied: see `format`
    platform::WaveFormat format;
    std::vector<uint8_t> samples;  // as the buffer holds them, zero until written
    uint32_t position = 0;
    int plays = 0;
  };
  // By number, from 1; index 0 stays empty.
  std::vector<Buffer> buffers{1};
};

// Objects: "performance", "loader", "segment <file name>".
class RecordingMusic : public InstalledFake<platform::MusicApi, platform::SetMusicApi> {
 public:
  using InstalledFake::InstalledFake;

  platform::MusicPerformance* CreatePerformance() override;
  platform::MusicLoader* CreateLoader() override;

  // Faults.
  bool noPerformance = false;
  platform::Result initResult = platform::RESULT_OK;
  platform::Result addPortResult = platform::RESULT_OK;
  bool noLoader = false;
  std::set<std::string> missingFiles;

  // What was passed.
  platform::SoundDevice* initDevice = nullptr;
  platform::WindowHandle initWindow = nullptr;
};

}  // namespace fakes
