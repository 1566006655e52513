/*
 * Holds a sound buffer's bytes and lends them out one lock at a time, split in two where the range
 * runs past the end. Lock notes the regions it lends, and Unlock ends the lock only when those
 * same regions are handed back.
 */
#include "platform/system/sample_memory.h"

#include <algorithm>

namespace platform::system {

// Unsigned 8-bit samples are silent at their middle, signed ones at 0.
SampleMemory::SampleMemory(const WaveFormat& format, uint32_t bytes)
    : format_(format), bytes_(bytes, format.bitsPerSample == 8 ? 0x80 : 0x00) {}

Result SampleMemory::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1,
                          void** region2, uint32_t* length2, uint32_t flags) {
  const uint64_t size = bytes_.size();
  const uint64_t start = (flags & SOUND_LOCK_FROM_WRITE_CURSOR) != 0 ? position_ : offset;
  if (locked_ || region1 == nullptr || length1 == nullptr || bytes == 0 || bytes > size ||
      start >= size) {
    return RESULT_INVALID_PARAM;
  }
  // In a buffer of 100 bytes, 30 bytes from 80 give a first region of 20 bytes at 80 and a second
  // of 10 at the buffer's start.
  const uint64_t first = std::min<uint64_t>(bytes, size - start);
  region1_ = bytes_.data() + start;
  length1_ = static_cast<uint32_t>(first);
  region2_ = first < bytes ? bytes_.data() : nullptr;
  length2_ = static_cast<uint32_t>(bytes - first);
  // Without a place for a second region, a lock that wraps is refused.
  if (length2_ != 0 && (region2 == nullptr || length2 == nullptr)) return RESULT_INVALID_PARAM;
  *region1 = region1_;
  *length1 = length1_;
  if (region2 != nullptr) *region2 = region2_;
  if (length2 != nullptr) *length2 = length2_;
  locked_ = true;
  return RESULT_OK;
}

Result SampleMemory::Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) {
  // When the lock did not wrap, the second pointer is ignored but its length must be 0. A mismatch
  // leaves the lock open.
  if (!locked_ || region1 != region1_ || length1 != length1_ ||
      (length2_ != 0 && (region2 != region2_ || length2 != length2_)) ||
      (length2_ == 0 && length2 != 0)) {
    return RESULT_INVALID_CALL;
  }
  locked_ = false;
  return RESULT_OK;
}

Result SampleMemory::SetCurrentPosition(uint32_t position) {
  // The end itself is refused, so an empty buffer accepts no position.
  if (position >= bytes_.size()) return RESULT_INVALID_PARAM;
  position_ = position;
  return RESULT_OK;
}

}  // namespace platform::system
