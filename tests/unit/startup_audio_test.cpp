// Sound and music in the game's start-up, tick and shutdown, with every platform faked and
// every fake writing into the graphics log, so the order of their calls shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "audio_test_support.h"
#include "fakes/fake_windows.h"
#include "fakes/recording_input.h"
#include "gfx_test_support.h"
#include "input/input.h"

namespace {

using Strings = std::vector<std::string>;

class StartupAudioTest : public gfxtest::GfxTest {
 protected:
  StartupAudioTest() { game::ResetAudioLayer(); }
  ~StartupAudioTest() override {
    game::ReleaseInput();
    game::ResetAudioLayer();
  }

  // The log from the first line equal to `line` on; empty when there is none.
  Strings From(const std::string& line) const {
    const auto at = std::find(graphics.log.begin(), graphics.log.end(), line);
    return Strings(at, graphics.log.end());
  }
  size_t IndexOf(const std::string& line) const {
    return static_cast<size_t>(std::find(graphics.log.begin(), graphics.log.end(), line) -
                               graphics.log.begin());
  }

  fakes::FakeWindows windows{graphics.log};
  fakes::RecordingInput input{graphics.log};
  fakes::RecordingSound sound{graphics.log};
  fakes::RecordingMusic music{graphics.log};
};

// After sound and music, the fonts and the hidden cursor end the start-up.
TEST_F(StartupAudioTest, SoundThenMusicComeUpAfterTheAtlasAndTheMusicPlaysOnTheSoundDevice) {
  ASSERT_TRUE(game::StartUp());
  EXPECT_EQ(
      From("CreateSoundDevice"),
      (Strings{"CreateSoundDevice", "SetCooperativeLevel 1", "CreatePerformance",
               "Init performance sound device", "AddPort", "CreateLoader", "CreateFont device 12",
               "CreateFont device 16", "CreateFont device 32", "ShowSystemCursor false"}));
  EXPECT_LT(IndexOf("CreateTextureFromFile device files/system.dds"), IndexOf("CreateSoundDevice"));
  EXPECT_EQ(sound.cooperativeWindow, game::MainWindow);
  EXPECT_EQ(music.initWindow, game::MainWindow);
  EXPECT_NE(game::Loader, nullptr);
  game::ShutDown();
}

TEST_F(StartupAudioTest, FailuresOfSoundAndMusicDoNotStopTheStartUp) {
  sound.createDeviceResult = platform::RESULT_FAIL;
  music.initResult = platform::RESULT_FAIL;
  ASSERT_TRUE(game::StartUp());
  EXPECT_EQ(game::AudioDevice, nullptr);
  EXPECT_EQ(From("CreateSoundDevice"),
            (Strings{"CreateSoundDevice", "CreatePerformance", "Init performance none",
                     "CreateFont device 12", "CreateFont device 16", "CreateFont device 32",
                     "ShowSystemCursor false"}));
  game::RunTick();
  game::ShutDown();
  EXPECT_EQ(music.Live(), 0);
}

TEST_F(StartupAudioTest, EveryTickCountsTheCooldownsDownAlsoWhenTheSceneCannotBegin) {
  ASSERT_TRUE(game::StartUp());
  game::SoundSlots[0].cooldown = 10;
  game::SoundSlots[23].cooldown = 1;
  game::RunTick();
  EXPECT_EQ(game::SoundSlots[0].cooldown, 9);
  EXPECT_EQ(game::SoundSlots[23].cooldown, 0);
  graphics.beginSceneResult = platform::RESULT_FAIL;
  game::RunTick();
  EXPECT_EQ(game::SoundSlots[0].cooldown, 8);
  EXPECT_EQ(game::SoundSlots[23].cooldown, 0);
  game::ShutDown();
}

// The cursor comes back first; the music plays through the sound device, so it goes before
// the sound; both go before the graphics.
TEST_F(StartupAudioTest, ShutDownReleasesMusicThenSoundBeforeTheGraphics) {
  ASSERT_TRUE(game::StartUp());
  graphics.log.clear();
  game::ShutDown();
  ASSERT_GE(graphics.log.size(), 5u);
  EXPECT_EQ(Strings(graphics.log.begin(), graphics.log.begin() + 5),
            (Strings{"ShowSystemCursor true", "Stop none 0 0x0", "Release loader",
                     "Release performance", "Release sound device"}));
  EXPECT_LT(IndexOf("Release sound device"), IndexOf("Release device"));
  EXPECT_EQ(sound.Live() + music.Live(), 0);
  for (const game::SoundSlot& slot : game::SoundSlots) EXPECT_EQ(slot.cooldown, 10);
}

}  // namespace
