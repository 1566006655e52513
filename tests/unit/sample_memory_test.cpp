/*
 * Checks that a sample buffer starts as silence and that locks hand out the right parts of it: a
 * lock yields one or two regions, and the same regions must be given back to Unlock before another
 * lock is granted.
 */
#include "platform/system/sample_memory.h"

#include <gtest/gtest.h>

namespace {

using platform::RESULT_INVALID_CALL;
using platform::RESULT_INVALID_PARAM;
using platform::RESULT_OK;
using platform::system::SampleMemory;

const platform::WaveFormat MONO8{1, 1, 8000, 8000, 1, 8, 0};
const platform::WaveFormat MONO16{1, 1, 8000, 16000, 2, 16, 0};

struct Regions {
  void* first = nullptr;
  uint32_t firstLength = 0;
  void* second = nullptr;
  uint32_t secondLength = 0;
};

platform::Result Lock(SampleMemory& memory, uint32_t offset, uint32_t bytes, uint32_t flags,
                      Regions& out) {
  return memory.Lock(offset, bytes, &out.first, &out.firstLength, &out.second, &out.secondLength,
                     flags);
}

TEST(SampleMemory, StartsAsTheFormatsSilence) {
  // 8-bit samples are unsigned with their middle at 0x80, 16-bit ones are signed with their middle
  // at 0, so silence differs in its bytes.
  EXPECT_EQ(SampleMemory(MONO8, 6).Bytes(), std::vector<uint8_t>(6, 0x80));
  EXPECT_EQ(SampleMemory(MONO16, 6).Bytes(), std::vector<uint8_t>(6, 0x00));
}

// From the write cursor, a lock that runs past the end goes on from the start.
TEST(SampleMemory, ALockFromTheWriteCursorWrapsIntoASecondRegion) {
  SampleMemory memory(MONO8, 10);
  ASSERT_EQ(memory.SetCurrentPosition(6), RESULT_OK);
  Regions r;
  // The offset of 0 is ignored here: the lock starts at position 6, so 10 - 6 = 4 bytes fit before
  // the end and the other 6 come from the start.
  ASSERT_EQ(Lock(memory, 0, 10, platform::SOUND_LOCK_FROM_WRITE_CURSOR, r), RESULT_OK);
  const uint8_t* base = memory.Bytes().data();
  EXPECT_EQ(r.first, base + 6);
  EXPECT_EQ(r.firstLength, 4u);
  EXPECT_EQ(r.second, base);
  EXPECT_EQ(r.secondLength, 6u);
  EXPECT_EQ(memory.Unlock(r.first, r.firstLength, r.second, r.secondLength), RESULT_OK);

  // Without the flag the offset counts; a lock that fits leaves the second region empty.
  ASSERT_EQ(Lock(memory, 2, 5, 0, r), RESULT_OK);
  EXPECT_EQ(r.first, base + 2);
  EXPECT_EQ(r.firstLength, 5u);
  EXPECT_EQ(r.second, nullptr);
  EXPECT_EQ(r.secondLength, 0u);
  EXPECT_EQ(memory.Unlock(r.first, r.firstLength, nullptr, 0), RESULT_OK);
}

TEST(SampleMemory, RefusesLocksOutsideTheBufferAndAnUnlockOfOtherRegions) {
  SampleMemory memory(MONO16, 8);
  Regions r;
  // In a buffer of 8 bytes offset 8 is already outside; 9 bytes from the start are one too many,
  // and a lock of nothing is refused too.
  EXPECT_EQ(Lock(memory, 8, 1, 0, r), RESULT_INVALID_PARAM);
  EXPECT_EQ(Lock(memory, 0, 9, 0, r), RESULT_INVALID_PARAM);
  EXPECT_EQ(Lock(memory, 0, 0, 0, r), RESULT_INVALID_PARAM);
  EXPECT_EQ(memory.SetCurrentPosition(8), RESULT_INVALID_PARAM);
  EXPECT_EQ(memory.Unlock(nullptr, 0, nullptr, 0), RESULT_INVALID_CALL);

  ASSERT_EQ(Lock(memory, 0, 8, 0, r), RESULT_OK);
  Regions again;
  EXPECT_EQ(Lock(memory, 0, 8, 0, again), RESULT_INVALID_PARAM);  // one lock at a time
  // A refused unlock leaves the lock in place, so the right one still succeeds after it, once.
  EXPECT_EQ(memory.Unlock(r.first, 4, nullptr, 0), RESULT_INVALID_CALL);
  EXPECT_EQ(memory.Unlock(r.first, 8, nullptr, 0), RESULT_OK);
  EXPECT_EQ(memory.Unlock(r.first, 8, nullptr, 0), RESULT_INVALID_CALL);
}

}  // namespace
