/*
 * Provides sound devices and buffers that hold samples but play nothing. A device checks the
 * description and makes a buffer around a SampleMemory, which takes the locking and position
 * calls, while the counts sit on the shared NullSound. Devices and buffers delete themselves in
 * Release, and the NullSound must outlive them.
 */
#include "platform/null/null_backend.h"
#include "platform/system/sample_memory.h"

namespace platform::null {
namespace {

class Buffer final : public SoundBuffer {
 public:
  Buffer(NullSound& owner, const WaveFormat& format, uint32_t bytes)
      : owner_(owner), samples_(format, bytes) {
    // Release, the only way to destroy a buffer, takes this back.
    ++owner_.liveBuffers;
  }
  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags) override {
    return samples_.Lock(offset, bytes, region1, length1, region2, length2, flags);
  }
  Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) override {
    return samples_.Unlock(region1, length1, region2, length2);
  }
  Result Restore() override { return RESULT_OK; }
  Result SetCurrentPosition(uint32_t position) override {
    return samples_.SetCurrentPosition(position);
  }
  Result Play(uint32_t, uint32_t, uint32_t) override {
    // Every call counts, also for a buffer played before, and the position is left alone.
    ++owner_.plays;
    return RESULT_OK;
  }
  void Release() override {
    --owner_.liveBuffers;
    delete this;
  }

 private:
  ~Buffer() = default;
  NullSound& owner_;
  system::SampleMemory samples_;
};

class Device final : public SoundDevice {
 public:
  explicit Device(NullSound& owner) : owner_(owner) {}
  Result SetCooperativeLevel(WindowHandle, uint32_t) override { return RESULT_OK; }
  Result CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    // Tested before desc.format is dereferenced below; a refusal leaves the caller's pointer as it
    // was.
    if (out == nullptr || !PlayableBuffer(desc)) return RESULT_INVALID_PARAM;
    *out = new Buffer(owner_, *desc.format, desc.bufferBytes);
    return RESULT_OK;
  }
  // Buffers refer to the NullSound and not to the device, so they stay usable after it is
  // released.
  void Release() override { delete this; }

 private:
  ~Device() = default;
  NullSound& owner_;
};

}  // namespace

Result NullSound::CreateSoundDevice(SoundDevice** out) {
  if (out == nullptr) return RESULT_INVALID_PARAM;
  *out = new Device(*this);
  return RESULT_OK;
}

}  // namespace platform::null
