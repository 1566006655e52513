// The null backend's sound and music: silent, but they take what the game gives them as a real
// device would, so the headless tools run the same start-up and shutdown.
#include <gtest/gtest.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio_test_support.h"
#include "platform/null/null_backend.h"

namespace {

using audiotest::Bytes;

// Runs the game's sound and music calls against a null backend, then reads the backend's own
// counters and fields to see what reached it. The backend is a member, so it is built before the
// constructor body resets the audio layer and is destroyed only after the destructor body has
// released music and sound through it.
class NullAudioTest : public ::testing::Test {
 protected:
  NullAudioTest() { game::ResetAudioLayer(); }
  ~NullAudioTest() override {
    game::ReleaseMusic();
    game::ReleaseSound();
    game::ResetAudioLayer();
  }
  platform::null::NullBackend backend;
};

TEST_F(NullAudioTest, SlotsTakePlayableSoundsAndPlayingCounts) {
  ASSERT_TRUE(game::InitSound());
  const std::string valid = audiotest::WriteScratchFile(
      "null-valid.wav", audiotest::WaveFile({1, 1, 11025, 8}, audiotest::Samples(30)));
  game::LoadSoundSlot(valid.c_str(), 0);
  ASSERT_NE(game::SoundSlots[0].buffer, nullptr);
  game::PlaySoundSlot(0);
  game::PlaySoundSlot(0);
  EXPECT_EQ(backend.sound.plays, 2u);

  // The device refuses what it cannot play, as every backend does: the slot stays empty.
  struct Refused {
    const char* name;
    audiotest::Format format;
    size_t bytes;
  };
  // Each row departs from the valid file in its size or format. The 24-bit and six-channel data
  // still make whole frames, 30 / 3 = 10 and 48 / 12 = 4, so a partial frame is not what gets them
  // refused.
  for (const Refused& r : {Refused{"null-empty.wav", {1, 1, 11025, 8}, 0},
                           Refused{"null-tiny.wav", {1, 1, 11025, 8}, 3},
                           Refused{"null-24bit.wav", {1, 1, 11025, 24}, 30},
                           Refused{"null-6ch.wav", {1, 6, 11025, 16}, 48},
                           Refused{"null-slow.wav", {1, 1, 99, 8}, 30}}) {
    const std::string path = audiotest::WriteScratchFile(
        r.name, audiotest::WaveFile(r.format, audiotest::Samples(r.bytes)));
    game::LoadSoundSlot(path.c_str(), 1);
    EXPECT_EQ(game::SoundSlots[1].buffer, nullptr) << r.name;
  }
  // Only slot 0's buffer is left: the five refused loads must not leak one.
  EXPECT_EQ(backend.sound.liveBuffers, 1);
  game::ReleaseSound();
  EXPECT_EQ(backend.sound.liveBuffers, 0);
}

TEST_F(NullAudioTest, MusicPlaysAReadableFileAndNothingElse) {
  ASSERT_TRUE(game::InitSound());
  ASSERT_TRUE(game::InitMusic());
  const std::string tune = audiotest::WriteScratchFile("null-tune.mid", Bytes{'M', 'T', 'h', 'd'});
  EXPECT_TRUE(game::PlayMusic(tune.c_str(), true));
  EXPECT_EQ(backend.music.playing, tune);
  EXPECT_EQ(backend.music.playingRepeats, 100u);
  game::StopMusic();
  EXPECT_EQ(backend.music.playing, "");
  // No path is passed, so the game's layer must remember the tune across the stop.
  EXPECT_TRUE(game::ReplayMusic());
  EXPECT_EQ(backend.music.playing, tune);

  // The replayed tune is still playing here, so a failed request also ends what was playing.
  EXPECT_FALSE(game::PlayMusic(audiotest::ScratchPath("null-missing.mid").c_str(), false));
  EXPECT_EQ(backend.music.playing, "");
  // False even for the readable file that played above, so the result does not depend on the file
  // alone.
  EXPECT_FALSE(game::PlayMusic(tune.c_str(), false));
}

}  // namespace
