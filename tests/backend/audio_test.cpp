// Sound and music through the SDL backend, heard through SDL's disk audio driver: what the
// mixer plays is written to a file of the test's own, read back after the device is closed.
// No sound card is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio_files.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using backendtest::Bytes;
using backendtest::MidiFile;
using backendtest::Output;
using backendtest::Put16;
using backendtest::ScopedEnv;
using backendtest::WaveFile;
using backendtest::WriteScratch;
constexpr int RATE = platform::sdl::MIXER_RATE;

// The backend installed as the program installs it, the mixer's output going to `file`.
class AudioOnSdl : public ::testing::Test {
 protected:
  explicit AudioOnSdl(const char* file = "audio.raw")
      : outputPath_(backendtest::TempPath(file)), output_("SDL_DISKAUDIOFILE", outputPath_) {}
  ~AudioOnSdl() override {
    game::ReleaseMusic();
    game::ReleaseSound();
  }

  // Everything released, so the output file is complete.
  Output Heard() {
    game::ReleaseMusic();
    game::ReleaseSound();
    return Output::Read(outputPath_);
  }

  std::string outputPath_;
  ScopedEnv output_;
  platform::sdl::SdlBackend backend;
};

// A ramp 1, 2, 3 ... in the mixer's own format: every frame of it shows where it was played
// from. Played again part way through, it starts again from 1 instead of sounding twice.
TEST_F(AudioOnSdl, APlayedSlotSoundsAndPlayingItAgainRestartsIt) {
  ASSERT_TRUE(game::InitSound());
  constexpr int FRAMES = RATE * 3 / 10;
  Bytes samples;
  for (int i = 1; i <= FRAMES; ++i) {
    Put16(samples, static_cast<uint32_t>(i));
    Put16(samples, static_cast<uint32_t>(i));
  }
  const std::string path = WriteScratch("ramp.wav", WaveFile(2, RATE, 16, samples));
  // Loaded over another sound: the one released on the way leaves the device playing.
  const std::string before = WriteScratch("before.wav", WaveFile(1, RATE, 16, Bytes(200, 9)));
  game::LoadSoundSlot(before.c_str(), 5);
  game::LoadSoundSlot(path.c_str(), 5);
  ASSERT_NE(game::SoundSlots[5].buffer, nullptr);

  game::PlaySoundSlot(5);
  SDL_Delay(100);
  game::PlaySoundSlot(5);
  SDL_Delay(450);
  const Output heard = Heard();

  // The runs of the ramp: where each starts and how far it got.
  struct Run {
    size_t start;
    int reached;
  };
  std::vector<Run> runs;
  size_t stray = 0;
  for (size_t i = 0; i < heard.left.size(); ++i) {
    const int value = heard.left[i];
    if (value == 1) {
      runs.push_back({i, 1});
    } else if (!runs.empty() && value == runs.back().reached + 1 &&
               i == runs.back().start + static_cast<size_t>(runs.back().reached)) {
      runs.back().reached = value;
    } else if (value != 0) {
      ++stray;
    }
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(stray, 0u);  // nothing but the ramp: the two playings were never mixed together
  EXPECT_LT(runs[0].reached, FRAMES);
  EXPECT_EQ(runs[1].start, runs[0].start + static_cast<size_t>(runs[0].reached));
  EXPECT_EQ(runs[1].reached, FRAMES);
  EXPECT_EQ(heard.left, heard.right);
}

// A 441 Hz tone in 8-bit mono at half the mixer's rate: converted, it lasts as long as it did,
// as loud as it was, in both channels.
TEST_F(AudioOnSdl, ASlotOfAnotherFormatIsConvertedToTheMixers) {
  ASSERT_TRUE(game::InitSound());
  constexpr int FRAMES = RATE / 2 / 5;  // 0.2 s at 22050 Hz
  Bytes samples;
  for (int i = 0; i < FRAMES; ++i) {
    samples.push_back(
        static_cast<uint8_t>(std::lround(128 + 64 * std::sin(i * 2 * M_PI * 441 / (RATE / 2)))));
  }
  const std::string path = WriteScratch("tone.wav", WaveFile(1, RATE / 2, 8, samples));
  game::LoadSoundSlot(path.c_str(), 0);
  game::PlaySoundSlot(0);
  SDL_Delay(400);
  const Output heard = Heard();

  const size_t first = heard.FirstAbove(1000);
  ASSERT_LT(first, heard.left.size());
  size_t last = first;
  for (size_t i = first; i < heard.left.size(); ++i) {
    if (std::abs(heard.left[i]) > 1000) last = i;
  }
  const double seconds = static_cast<double>(last - first + 1) / RATE;
  EXPECT_NEAR(seconds, 0.2, 0.01);
  EXPECT_NEAR(heard.Peak(first, last), 64 << 8, 800);
  EXPECT_EQ(heard.left, heard.right);
}

// At the lowest rate SDL's conversion needs thousands of bytes a sample: a long sound there is
// taken and kept silent instead of ending the program for want of memory.
TEST_F(AudioOnSdl, ASoundTooCostlyToConvertIsTakenAndStaysSilent) {
  ASSERT_TRUE(game::InitSound());
  const std::string path =
      WriteScratch("slow.wav", WaveFile(1, 100, 8, Bytes(size_t{2} << 20, 255)));
  game::LoadSoundSlot(path.c_str(), 1);
  ASSERT_NE(game::SoundSlots[1].buffer, nullptr);
  game::PlaySoundSlot(1);
  SDL_Delay(100);
  const Output heard = Heard();
  EXPECT_EQ(heard.FirstAbove(1000), heard.left.size());
}

// What the mixer cannot play, the device does not take: the slot stays empty.
TEST_F(AudioOnSdl, TheDeviceRefusesBuffersItCannotPlay) {
  ASSERT_TRUE(game::InitSound());
  struct Refused {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    size_t bytes;
  };
  for (const Refused& r :
       {Refused{"empty.wav", 1, 22050, 16, 0}, Refused{"24bit.wav", 1, 22050, 24, 30},
        Refused{"nochannels.wav", 0, 22050, 16, 40}, Refused{"8ch.wav", 8, 22050, 16, 64},
        Refused{"norate.wav", 1, 0, 16, 40}}) {
    const std::string path =
        WriteScratch(r.name, WaveFile(r.channels, r.rate, r.bits, Bytes(r.bytes, 7)));
    game::LoadSoundSlot(path.c_str(), 2);
    EXPECT_EQ(game::SoundSlots[2].buffer, nullptr) << r.name;
  }
  const std::string playable = WriteScratch("playable.wav", WaveFile(1, 22050, 16, Bytes(40, 7)));
  game::LoadSoundSlot(playable.c_str(), 2);
  EXPECT_NE(game::SoundSlots[2].buffer, nullptr);
}

// An output that could not open (here the disk driver's file could not be made) opens at a
// later set-up once it can, and plays.
TEST_F(AudioOnSdl, AnOutputThatCouldNotOpenOpensLaterOnceItCan) {
  {
    const ScopedEnv unwritable("SDL_DISKAUDIOFILE",
                               backendtest::TempPath("no-such-folder/played.raw"));
    EXPECT_FALSE(game::InitSound());
    game::ReleaseSound();
  }
  ASSERT_TRUE(game::InitSound());
  const std::string path = WriteScratch("later.wav", WaveFile(1, RATE, 16, Bytes(8000, 0x40)));
  game::LoadSoundSlot(path.c_str(), 3);
  game::PlaySoundSlot(3);
  SDL_Delay(200);
  const Output heard = Heard();
  EXPECT_LT(heard.FirstAbove(1000), heard.left.size());
}

// Where no output opens, the sound and the music set-up both find SDL's audio up: taking it
// down after each would wait for SDL's device watcher. It goes with the backend.
TEST(SdlAudioTest, SdlsAudioStaysUpBetweenFailedOpensAndGoesWithTheBackend) {
  const ScopedEnv unwritable("SDL_DISKAUDIOFILE",
                             backendtest::TempPath("no-such-folder/played.raw"));
  {
    platform::sdl::SdlBackend backend;
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(game::InitSound());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(game::InitMusic());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    game::ReleaseMusic();
    game::ReleaseSound();
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

class MusicOnSdl : public AudioOnSdl {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game::InitSound());
    ASSERT_TRUE(game::InitMusic());
  }
};

TEST_F(MusicOnSdl, APlayedMidiFileSounds) {
  const std::string path = WriteScratch("note.mid", MidiFile(48, 96));
  ASSERT_TRUE(game::PlayMusic(path.c_str(), false));
  SDL_Delay(500);
  game::StopMusic();
  const Output heard = Heard();
  EXPECT_GT(heard.Peak(0, heard.left.size()), 1000);
}

// Half a second of piece: played once it has died away a second after it began; looped, it
// has started again.
TEST_F(MusicOnSdl, ALoopedPieceStartsAgainAndOnePlayedOnceDiesAway) {
  const std::string path = WriteScratch("short.mid", MidiFile(24, 96));
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looped" : "once");
    const ScopedEnv output("SDL_DISKAUDIOFILE",
                           backendtest::TempPath(loop ? "looped.raw" : "once.raw"));
    game::ReleaseMusic();
    game::ReleaseSound();
    ASSERT_TRUE(game::InitSound());
    ASSERT_TRUE(game::InitMusic());
    ASSERT_TRUE(game::PlayMusic(path.c_str(), loop));
    SDL_Delay(1500);
    game::ReleaseMusic();
    game::ReleaseSound();
    const Output heard = Output::Read(backendtest::TempPath(loop ? "looped.raw" : "once.raw"));
    const size_t onset = heard.FirstAbove(1000);
    ASSERT_LT(onset, heard.left.size());
    const int late = heard.Peak(onset + RATE * 9 / 10, onset + RATE * 12 / 10);
    if (loop) {
      EXPECT_GT(late, 1000);
    } else {
      EXPECT_LT(late, 300);
    }
  }
}

}  // namespace
