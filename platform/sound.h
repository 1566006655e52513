#pragma once
// The sound platform: one output device and static buffers of PCM samples, each played once
// from a position on request. The game's sound code calls only these; the backend mixes.
#include <cstdint>

#include "platform/result.h"
#include "platform/shell.h"

namespace platform {

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The format record of a WAV file's "fmt " chunk, field for field (18 bytes in the file).
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  bool operator==(const WaveFormat&) const = default;
};

constexpr Result RESULT_BUFFER_LOST = static_cast<int32_t>(0x88780096u);
constexpr Result RESULT_INVALID_PARAM = static_cast<int32_t>(0x80070057u);

// SetCooperativeLevel: share the device with every other program.
constexpr uint32_t SOUND_COOPERATIVE_NORMAL = 1;

// Buffer flags: the whole sound held at once; frequency, pan and volume adjustable.
constexpr uint32_t SOUND_BUFFER_STATIC = 0x02;
constexpr uint32_t SOUND_BUFFER_CTRL_FREQUENCY = 0x20;
constexpr uint32_t SOUND_BUFFER_CTRL_PAN = 0x40;
constexpr uint32_t SOUND_BUFFER_CTRL_VOLUME = 0x80;

// What CreateSoundBuffer refuses: a buffer smaller or larger than these, a format other than
// PCM of 8 or 16 bits with 1 or 2 channels whose block is one frame, a rate outside these.
constexpr uint32_t SOUND_BUFFER_MIN_BYTES = 4;
constexpr uint32_t SOUND_BUFFER_MAX_BYTES = 0x0FFFFFFF;
constexpr uint32_t SOUND_MIN_RATE = 100;
constexpr uint32_t SOUND_MAX_RATE = 200000;

struct SoundBufferDesc {
  uint32_t size = 36;  // the description's own size, as the game fills it in
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  uint32_t reserved = 0;
  const WaveFormat* format = nullptr;  // read during CreateSoundBuffer only
};

// Lock: start at the write cursor instead of the offset given (for a buffer that has never
// played, its start).
constexpr uint32_t SOUND_LOCK_FROM_WRITE_CURSOR = 1;

class SoundBuffer {
 public:
  // Write access to `bytes` bytes from `offset`, as up to two regions: the second is the part
  // that wrapped round to the buffer's start (length 0 when nothing wrapped).
  virtual Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1,
                      void** region2, uint32_t* length2, uint32_t flags) = 0;
  // Hands back what Lock gave; the samples written are what plays from now on.
  virtual Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) = 0;
  // After RESULT_BUFFER_LOST: the buffer's memory is usable again, its contents are not.
  virtual Result Restore() = 0;
  // Where the next Play starts, in bytes from the start of the samples.
  virtual Result SetCurrentPosition(uint32_t position) = 0;
  // Flags 0: once, to the end. Playing a buffer that is still playing starts it again.
  virtual Result Play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
  virtual void Release() = 0;

 protected:
  ~SoundBuffer() = default;
};

class SoundDevice {
 public:
  virtual Result SetCooperativeLevel(WindowHandle window, uint32_t level) = 0;
  // On success *out holds a new buffer of desc.bufferBytes bytes of silence.
  virtual Result CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) = 0;
  virtual void Release() = 0;

 protected:
  ~SoundDevice() = default;
};

class SoundApi {
 public:
  virtual ~SoundApi() = default;
  // The default output device. On success *out holds it.
  virtual Result CreateSoundDevice(SoundDevice** out) = 0;
};

SoundApi& GetSoundApi();
void SetSoundApi(SoundApi* api);

}  // namespace platform
