#pragma once
// A static sound buffer's samples in memory, as they were written, with the lock protocol of
// the sound platform; the voice that plays them gets a copy whenever a lock is handed back.
#include <cstdint>
#include <vector>

#include "platform/sound.h"

namespace platform::system {

class SampleMemory {
 public:
  // `bytes` bytes of the format's silence.
  SampleMemory(const WaveFormat& format, uint32_t bytes);

  // Regions as SoundBuffer::Lock gives them; one lock at a time.
  Result Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
              uint32_t* length2, uint32_t flags);
  // RESULT_INVALID_CALL unless the regions are those of the open lock.
  Result Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2);
  // The write cursor of a lock from it, and where the next playing starts.
  Result SetCurrentPosition(uint32_t position);

  uint32_t Position() const { return position_; }
  const WaveFormat& Format() const { return format_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  WaveFormat format_;
  std::vector<uint8_t> bytes_;
  uint32_t position_ = 0;
  bool locked_ = false;
  uint8_t* region1_ = nullptr;
  uint8_t* region2_ = nullptr;
  uint32_t length1_ = 0, length2_ = 0;
};

}  // namespace platform::system
