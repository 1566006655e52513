/*
 * Drives the game's sound slots against a fake sound device that writes its calls as text into
 * log. The path under test runs from InitSound, through LoadSoundSlot, which turns a wave file
 * into a filled device buffer, to PlaySoundSlot, TickSoundCooldowns and ReleaseSound. Device and
 * slots are globals, so tests look at them directly beside the log. The fake numbers buffers from
 * 1 in order of creation and does not reuse a number after a release, so sound.buffers[n] is the
 * one logged as "buffer n" and size() - 1 is the newest.
 */
#include "audio/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "audio/wave.h"
#include "audio_test_support.h"

namespace {

using audiotest::AudioTest;
using audiotest::Bytes;
using fakes::CallLog;
using Strings = std::vector<std::string>;

// The derived fields in the logged format follow from these: 2 channels of 16 bits give 4 bytes a
// frame, and 44100 * 4 = 176400 bytes a second.
const audiotest::Format STEREO16{1, 2, 44100, 16};

class SoundTest : public AudioTest {
 protected:
  // The device up and the log empty.
  void Init() {
    // The log is cleared after this so that comparisons in the tests begin with the first call of
    // the load, not with the two calls of InitSound.
    ASSERT_TRUE(game::InitSound());
    log.clear();
  }
  // A valid file of `count` sample bytes.
  std::string ValidFile(const std::string& name, size_t count, uint8_t seed = 1) {
    return audiotest::WriteScratchFile(
        name, audiotest::WaveFile(STEREO16, audiotest::Samples(count, seed)));
  }
  static std::string NameOf(platform::SoundBuffer* buffer) { return CallLog::NameOf(buffer); }
};

TEST_F(SoundTest, InitSoundOpensTheDefaultDeviceAtTheNormalLevelForTheMainWindow) {
  EXPECT_TRUE(game::InitSound());
  EXPECT_EQ(log, (Strings{"CreateSoundDevice", "SetCooperativeLevel 1"}));
  EXPECT_EQ(sound.cooperativeWindow, game::MainWindow);
  EXPECT_EQ(CallLog::NameOf(game::AudioDevice), "sound device");
}

TEST_F(SoundTest, InitSoundFailsWithoutADevice) {
  sound.createDeviceResult = platform::RESULT_FAIL;
  EXPECT_FALSE(game::InitSound());
  EXPECT_EQ(log, Strings{"CreateSoundDevice"});
  EXPECT_EQ(game::AudioDevice, nullptr);
  // With no device there is nothing to release, so the log still holds only the failed creation.
  game::ReleaseSound();
  EXPECT_EQ(log.size(), 1u);
}

// Only exact success counts; a device whose level failed is kept and released at the end.
TEST_F(SoundTest, InitSoundFailsWhenTheLevelIsNotSetButKeepsTheDevice) {
  // The value 1 is not negative, so a test for failure by sign would let it pass; it has to be
  // refused just like RESULT_FAIL.
  for (const platform::Result level : {platform::RESULT_FAIL, platform::Result{1}}) {
    sound.cooperativeLevelResult = level;
    EXPECT_FALSE(game::InitSound());
    EXPECT_NE(game::AudioDevice, nullptr);
    log.clear();
    game::ReleaseSound();
    EXPECT_EQ(log, Strings{"Release sound device"});
    EXPECT_EQ(game::AudioDevice, nullptr);
  }
  EXPECT_EQ(sound.misuses, 0);
}

TEST_F(SoundTest, ALoadMakesAStaticBufferOfTheFilesFormatAndFillsItWithItsSamples) {
  Init();
  const Bytes samples = audiotest::Samples(64);
  const std::string path =
      audiotest::WriteScratchFile("stereo.wav", audiotest::WaveFile(STEREO16, samples));
  // Starts from a cool-down other than zero so that the reset done by the load can be seen.
  game::SoundSlots[3].cooldown = 5;
  game::LoadSoundSlot(path.c_str(), 3);

  // Buffer size, lock size and first unlocked region are all the 64 sample bytes, without the
  // file's headers. The lock does not wrap here, so the second region is 0 bytes.
  EXPECT_EQ(log, (Strings{"CreateSoundBuffer 36 0xe2 64 0, format 1 2 44100 176400 4 16",
                          "Lock buffer 1 0 64 0x1", "Unlock buffer 1 64 0"}));
  EXPECT_EQ(NameOf(game::SoundSlots[3].buffer), "buffer 1");
  EXPECT_EQ(game::SoundSlots[3].cooldown, 0);
  EXPECT_EQ(sound.buffers[1].samples, samples);
  EXPECT_EQ(sound.buffers[1].format,
            audiotest::ExpectedFormat(STEREO16, audiotest::EXTRA_SIZE_AFTER_16_BYTE_FMT));
  EXPECT_EQ(sound.misuses, 0);
}

// A lock from a write cursor past the start wraps: the samples fill the first region to the
// buffer's end, then the second from its start, down to a second region of one byte.
TEST_F(SoundTest, AFillCopiesIntoBothRegionsOfAWrappedLock) {
  Init();
  const Bytes samples = audiotest::Samples(64);
  const std::string path =
      audiotest::WriteScratchFile("wrapped.wav", audiotest::WaveFile(STEREO16, samples));
  for (const uint32_t cursor : {1u, 10u, 63u}) {
    sound.writeCursor = cursor;
    game::LoadSoundSlot(path.c_str(), 0);
    const size_t number = sound.buffers.size() - 1;
    EXPECT_EQ(log.back(), "Unlock buffer " + std::to_string(number) + " " +
                              std::to_string(64 - cursor) + " " + std::to_string(cursor));
    // Builds the buffer as it lies in memory. With cursor 10, samples 0 to 53 land at bytes 10 to
    // 63 and samples 54 to 63 wrap to bytes 0 to 9, so the last 10 samples come first.
    Bytes expected(samples.end() - cursor, samples.end());
    expected.insert(expected.end(), samples.begin(), samples.end() - cursor);
    EXPECT_EQ(sound.buffers[number].samples, expected) << "cursor " << cursor;
  }
  EXPECT_EQ(sound.misuses, 0);
}

TEST_F(SoundTest, AReloadReleasesTheOldSoundFirst) {
  Init();
  const std::string first = ValidFile("first.wav", 8);
  const std::string second = ValidFile("second.wav", 12);
  game::LoadSoundSlot(first.c_str(), 7);
  log.clear();
  game::LoadSoundSlot(second.c_str(), 7);
  ASSERT_GE(log.size(), 2u);
  // The release comes before the creation, so the two sounds of one slot do not exist at the same
  // time.
  EXPECT_EQ(log[0], "Release buffer 1");
  EXPECT_EQ(log[1].rfind("CreateSoundBuffer 36 0xe2 12 ", 0), 0u) << log[1];
  EXPECT_EQ(NameOf(game::SoundSlots[7].buffer), "buffer 2");
  EXPECT_EQ(sound.Live("buffer"), 1);
}

TEST_F(SoundTest, AFailedLoadLeavesTheSlotEmptyWithCooldownZero) {
  Init();
  const std::string valid = ValidFile("valid.wav", 8);
  // A well-formed wave file whose format tag is 2 instead of 1, so it is the format that gets it
  // refused, not a broken header.
  const std::string adpcm = audiotest::WriteScratchFile(
      "adpcm.wav", audiotest::WaveFile({2, 1, 22050, 4}, audiotest::Samples(8)));
  const std::string notWave =
      audiotest::WriteScratchFile("text.wav", Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string folder = audiotest::ScratchPath("folder.wav");
  std::filesystem::create_directories(folder);
  for (const std::string& bad : {audiotest::ScratchPath("missing.wav"), adpcm, notWave, folder}) {
    // Fills the slot again on each pass, so that every bad file has an old buffer to release and a
    // cool-down to reset.
    game::LoadSoundSlot(valid.c_str(), 2);
    game::SoundSlots[2].cooldown = 4;
    log.clear();
    game::LoadSoundSlot(bad.c_str(), 2);
    // The release is the only call: the file is refused before a buffer is asked for, yet the old
    // sound is already gone.
    EXPECT_EQ(log, Strings{"Release buffer " + std::to_string(sound.buffers.size() - 1)}) << bad;
    EXPECT_EQ(game::SoundSlots[2].buffer, nullptr);
    EXPECT_EQ(game::SoundSlots[2].cooldown, 0);
  }
}

// The largest sound file is read and loaded; one byte more and it is refused before the
// device is asked for anything.
TEST_F(SoundTest, AFileOfTheLargestSizeLoadsOneByteMoreIsRefused) {
  Init();
  const size_t headers = audiotest::WaveFile(STEREO16, {}).size();
  // The headers take their share of the limit, so the samples fill exactly what is left; the size
  // check on the whole file below confirms it.
  const Bytes samples = audiotest::Samples(game::MAX_WAVE_FILE_BYTES - headers);
  Bytes file = audiotest::WaveFile(STEREO16, samples);
  ASSERT_EQ(file.size(), game::MAX_WAVE_FILE_BYTES);
  game::LoadSoundSlot(audiotest::WriteScratchFile("largest.wav", file).c_str(), 4);
  ASSERT_NE(game::SoundSlots[4].buffer, nullptr);
  EXPECT_EQ(sound.buffers[1].samples.size(), samples.size());

  // The same samples with one byte after them, which the walk would step over.
  file.push_back(0);
  log.clear();
  game::LoadSoundSlot(audiotest::WriteScratchFile("larger.wav", file).c_str(), 4);
  // The samples and headers are unchanged, so only the size of the file can be the reason for the
  // refusal.
  EXPECT_EQ(log, Strings{"Release buffer 1"});
  EXPECT_EQ(game::SoundSlots[4].buffer, nullptr);
}

// Counts this process's open descriptors through Linux's /proc. The iterator holds the directory
// open while it counts, so the number includes that one too; it is meaningful only compared with
// another count taken the same way.
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST_F(SoundTest, LoadsLeaveNoFileOpen) {
  Init();
  const std::string valid = ValidFile("closed.wav", 8);
  const std::string bad = audiotest::WriteScratchFile("closed-bad.wav", Bytes(40, 'x'));
  // Taken after both files are written and the device is up, so that only the loads can change the
  // count.
  const size_t before = OpenDescriptors();
  game::LoadSoundSlot(valid.c_str(), 0);
  EXPECT_NE(game::SoundSlots[0].buffer, nullptr);
  EXPECT_EQ(OpenDescriptors(), before) << "after a load";
  game::LoadSoundSlot(bad.c_str(), 0);
  EXPECT_EQ(OpenDescriptors(), before) << "after a refused file";
}

TEST_F(SoundTest, ABufferTheDeviceRefusesLeavesTheSlotEmpty) {
  Init();
  sound.createBufferResult = platform::RESULT_OUT_OF_MEMORY;
  const std::string path = ValidFile("refused.wav", 8);
  game::LoadSoundSlot(path.c_str(), 1);
  EXPECT_EQ(sound.Calls("Lock").size(), 0u);
  EXPECT_EQ(game::SoundSlots[1].buffer, nullptr);
  platform::SoundBuffer* buffer = nullptr;
  // Calls the loader directly to see its out pointer: when creation fails, it returns false and
  // the pointer stays null.
  EXPECT_FALSE(game::LoadWaveFile(path.c_str(), &buffer));
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(SoundTest, WithoutADeviceALoadMakesNothingAndPlayingDoesNothing) {
  const std::string path = ValidFile("nodevice.wav", 8);
  // Init is not called here. The load still resets the cool-down from 3 to 0, although it cannot
  // make a buffer.
  game::SoundSlots[0].cooldown = 3;
  game::LoadSoundSlot(path.c_str(), 0);
  game::PlaySoundSlot(0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(game::SoundSlots[0].buffer, nullptr);
  EXPECT_EQ(game::SoundSlots[0].cooldown, 0);
}

// One fault in filling a 16-byte buffer. locks are the results of successive Lock calls, and once
// they run out a lock succeeds: LostOnce fails the first lock and gets through on the second.
// filled says whether the samples were copied, which is still true when only the unlock fails.
// calls are those expected after CreateSoundBuffer.
struct FillCase {
  std::string name;
  std::deque<platform::Result> locks;
  platform::Result unlock;
  bool filled;
  Strings calls;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public SoundTest, public ::testing::WithParamInterface<FillCase> {};

// A lost buffer is restored and locked once more; any other failure, or a second, gives up
// and leaves the new buffer, unfilled, where it was put.
TEST_P(FillTest, RestoresALostBufferOnce) {
  const FillCase& c = GetParam();
  Init();
  sound.lockResults = c.locks;
  sound.unlockResult = c.unlock;
  const Bytes samples = audiotest::Samples(16);
  const std::string path =
      audiotest::WriteScratchFile("fill.wav", audiotest::WaveFile(STEREO16, samples));
  platform::SoundBuffer* buffer = nullptr;
  // Success needs both the copy and the unlock. UnlockFailed therefore returns false although its
  // samples are in the buffer.
  EXPECT_EQ(game::LoadWaveFile(path.c_str(), &buffer), c.filled && c.unlock == platform::RESULT_OK);
  Strings expected = {"CreateSoundBuffer 36 0xe2 16 0, format 1 2 44100 176400 4 16"};
  expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  EXPECT_EQ(log, expected);
  // The buffer is handed back even when the loader returns false, so a false result does not mean
  // there is nothing to release.
  EXPECT_EQ(NameOf(buffer), "buffer 1");
  EXPECT_EQ(sound.buffers[1].samples, c.filled ? samples : Bytes(16, 0));

  // The slot keeps what the fill left.
  sound.lockResults = c.locks;
  // The first load used up the queued lock results, so they were queued again to make this load
  // meet the same fault.
  game::LoadSoundSlot(path.c_str(), 5);
  EXPECT_EQ(NameOf(game::SoundSlots[5].buffer), "buffer 2");
  EXPECT_EQ(sound.misuses, 0);
}

const platform::Result LOST = platform::RESULT_BUFFER_LOST;
const platform::Result FAIL = platform::RESULT_FAIL;
const platform::Result OK = platform::RESULT_OK;
// The retry after a restore must lock the same whole range, so one text serves for both attempts.
const std::string LOCK = "Lock buffer 1 0 16 0x1";

INSTANTIATE_TEST_SUITE_P(
    Faults, FillTest,
    ::testing::Values(
        FillCase{
            "LostOnce", {LOST}, OK, true, {LOCK, "Restore buffer 1", LOCK, "Unlock buffer 1 16 0"}},
        FillCase{"LostTwice", {LOST, LOST}, OK, false, {LOCK, "Restore buffer 1", LOCK}},
        FillCase{"LostThenFailed", {LOST, FAIL}, OK, false, {LOCK, "Restore buffer 1", LOCK}},
        FillCase{"Failed", {FAIL}, OK, false, {LOCK}},
        FillCase{"SucceededOddly", {platform::Result{1}}, OK, false, {LOCK}},
        FillCase{"UnlockFailed", {}, FAIL, true, {LOCK, "Unlock buffer 1 16 0"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SoundTest, SlotsOutsideTheTableChangeNothing) {
  Init();
  const std::string path = ValidFile("outside.wav", 8);
  // Gives each slot its own cool-down other than zero, so that a stray reset or a write to the
  // wrong slot would show up below.
  for (int32_t slot = 0; slot < game::SOUND_SLOT_COUNT; ++slot)
    game::SoundSlots[slot].cooldown = slot + 1;
  game::LoadSoundSlot(path.c_str(), 4);
  game::SoundSlots[4].cooldown = 0;
  log.clear();
  // Takes the nearest index on either side of the table and the extremes of the type, where
  // arithmetic on the index could overflow.
  for (const int32_t slot : {-1, game::SOUND_SLOT_COUNT, INT32_MIN, INT32_MAX}) {
    game::LoadSoundSlot(path.c_str(), slot);
    game::PlaySoundSlot(slot);
  }
  EXPECT_TRUE(log.empty());
  for (int32_t slot = 0; slot < game::SOUND_SLOT_COUNT; ++slot) {
    EXPECT_EQ(game::SoundSlots[slot].cooldown, slot == 4 ? 0 : slot + 1);
    EXPECT_EQ(NameOf(game::SoundSlots[slot].buffer), slot == 4 ? "buffer 1" : "none");
  }
}

// Playing rewinds and plays once; it does not arm the cool-down, so the sound can be started
// again on the same tick (and restarts from its beginning).
TEST_F(SoundTest, PlayingRewindsAndPlaysOnceAndCanRepeatAtOnce) {
  Init();
  const std::string path = ValidFile("play.wav", 8);
  game::LoadSoundSlot(path.c_str(), 9);
  log.clear();
  game::PlaySoundSlot(9);
  game::PlaySoundSlot(9);
  EXPECT_EQ(log, (Strings{"SetCurrentPosition buffer 1 0", "Play buffer 1 0 0 0",
                          "SetCurrentPosition buffer 1 0", "Play buffer 1 0 0 0"}));
  EXPECT_EQ(game::SoundSlots[9].cooldown, 0);
}

TEST_F(SoundTest, AnEmptySlotOrOneCoolingDownDoesNotPlay) {
  Init();
  const std::string path = ValidFile("cool.wav", 8);
  game::LoadSoundSlot(path.c_str(), 6);
  // With a cool-down of 2, the first tick leaves 1 and the sound is still held back; the second
  // reaches 0 and it plays.
  game::SoundSlots[6].cooldown = 2;
  log.clear();
  game::PlaySoundSlot(6);
  game::PlaySoundSlot(8);  // empty
  game::TickSoundCooldowns();
  game::PlaySoundSlot(6);
  EXPECT_TRUE(log.empty());
  game::TickSoundCooldowns();
  game::PlaySoundSlot(6);
  EXPECT_EQ(sound.Calls("Play").size(), 1u);
}

TEST_F(SoundTest, ReleaseLeavesEveryCooldownAtTenWhichTenTicksBringBackToZero) {
  Init();
  const std::string path = ValidFile("release.wav", 8);
  game::LoadSoundSlot(path.c_str(), 0);
  game::LoadSoundSlot(path.c_str(), 23);
  game::LoadSoundSlot(path.c_str(), 11);
  log.clear();
  game::ReleaseSound();
  // Buffers go in slot order, not in the order they were loaded: slots 0, 23 and 11 received
  // buffers 1, 2 and 3, so walking slots 0, 11, 23 gives 1, 3, 2. The device goes last, after the
  // buffers made from it.
  EXPECT_EQ(log, (Strings{"Release buffer 1", "Release buffer 3", "Release buffer 2",
                          "Release sound device"}));
  EXPECT_EQ(game::AudioDevice, nullptr);
  // Slots that never held a sound are set to 10 as well.
  for (const game::SoundSlot& slot : game::SoundSlots) {
    EXPECT_EQ(slot.buffer, nullptr);
    EXPECT_EQ(slot.cooldown, 10);
  }

  // Runs two ticks past the tenth to show that the count stops at 0 and does not go negative.
  for (int tick = 1; tick <= 12; ++tick) {
    game::TickSoundCooldowns();
    for (const game::SoundSlot& slot : game::SoundSlots) {
      ASSERT_EQ(slot.cooldown, std::max(10 - tick, 0)) << "tick " << tick;
    }
  }
  EXPECT_EQ(sound.misuses, 0);
}

TEST_F(SoundTest, ASecondReleaseReleasesNothingAndKeepsTheCooldownsAtTen) {
  Init();
  const std::string path = ValidFile("twice.wav", 8);
  game::LoadSoundSlot(path.c_str(), 0);
  game::ReleaseSound();
  // Brings the cool-downs to 9, so that the 10 found below must come from the second release,
  // which sets them even without a device.
  game::TickSoundCooldowns();
  log.clear();
  game::ReleaseSound();
  EXPECT_TRUE(log.empty());
  for (const game::SoundSlot& slot : game::SoundSlots) EXPECT_EQ(slot.cooldown, 10);
  EXPECT_EQ(sound.misuses, 0);
}

}  // namespace
