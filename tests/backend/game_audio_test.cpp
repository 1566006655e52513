// The game started through the SDL backend as the program starts it, on machines where music
// or all audio output is missing: it goes on, silent, and says so only when asked.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/startup.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio_files.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using backendtest::Bytes;
using backendtest::MidiFile;
using backendtest::ScopedEnv;
using backendtest::WaveFile;
using backendtest::WriteScratch;

// The game started as the program starts it, on a machine where music cannot play.
class GameWithoutMusic : public ::testing::Test {
 protected:
  void StartTheGame() {
    ASSERT_TRUE(backend.DisplayAvailable());
    ASSERT_TRUE(game::StartUp());
  }
  // The game goes on: ticks run, and it shuts down with everything released.
  void RunOnAndShutDown() {
    for (int tick = 0; tick < 3; ++tick) game::RunTick();
    game::ShutDown();
    EXPECT_EQ(game::AudioDevice, nullptr);
    EXPECT_EQ(game::Performance, nullptr);
    EXPECT_EQ(game::Loader, nullptr);
  }
  platform::sdl::SdlBackend backend;
};

TEST_F(GameWithoutMusic, WithoutASoundfontPlayMusicFailsAndTheGameGoesOn) {
  const ScopedEnv noFont("SDL_SOUNDFONTS", backendtest::TempPath("no-such.sf2"));
  StartTheGame();
  ASSERT_NE(game::AudioDevice, nullptr);
  const std::string path = WriteScratch("unheard.mid", MidiFile(48, 96));
  EXPECT_FALSE(game::PlayMusic(path.c_str(), true));
  EXPECT_FALSE(game::ReplayMusic());
  RunOnAndShutDown();
}

TEST_F(GameWithoutMusic, AMissingFileFailsAndNoMusicPlaysAfterIt) {
  StartTheGame();
  EXPECT_FALSE(game::PlayMusic(backendtest::TempPath("missing.mid").c_str(), false));
  const std::string path = WriteScratch("after.mid", MidiFile(48, 96));
  EXPECT_FALSE(game::PlayMusic(path.c_str(), false));
  RunOnAndShutDown();
}

// No sound card and no driver to stand in for one: neither sound nor music comes up, loads
// and plays do nothing, and the game runs as before.
TEST_F(GameWithoutMusic, WithNoAudioOutputSoundAndMusicFailAndTheGameGoesOn) {
  const ScopedEnv noAudio("SDL_AUDIODRIVER", "no-such-driver");
  StartTheGame();
  EXPECT_EQ(game::AudioDevice, nullptr);
  EXPECT_EQ(game::Loader, nullptr);
  const std::string wave = WriteScratch("silent.wav", WaveFile(1, 22050, 16, Bytes(400, 1)));
  game::LoadSoundSlot(wave.c_str(), 0);
  game::PlaySoundSlot(0);
  EXPECT_EQ(game::SoundSlots[0].buffer, nullptr);
  const std::string tune = WriteScratch("quiet.mid", MidiFile(48, 96));
  EXPECT_FALSE(game::PlayMusic(tune.c_str(), false));
  RunOnAndShutDown();
}

// An audio output that exists but cannot be opened: here the disk driver's file cannot be made.
TEST_F(GameWithoutMusic, WithAnOutputThatCannotOpenSoundAndMusicFailAndTheGameGoesOn) {
  const ScopedEnv unwritable("SDL_DISKAUDIOFILE",
                             backendtest::TempPath("no-such-folder/played.raw"));
  StartTheGame();
  EXPECT_EQ(game::AudioDevice, nullptr);
  EXPECT_EQ(game::Loader, nullptr);
  const std::string tune = WriteScratch("closed.mid", MidiFile(48, 96));
  EXPECT_FALSE(game::PlayMusic(tune.c_str(), false));
  RunOnAndShutDown();
}

struct Silence {
  const char* name;
  const char* driver;  // SDL's audio driver
  bool verbose;
};

// ALSA finds no device on a machine without a sound card, and would say so in a dozen lines.
const Silence SILENCES[] = {
    {"NoDriver", "no-such-driver", false},
    {"NoDriverVerbose", "no-such-driver", true},
    {"Alsa", "alsa", false},
    {"AlsaVerbose", "alsa", true},
};

class GameSilence : public ::testing::TestWithParam<Silence> {};

// The game without an audio output keeps standard error quiet; asked to be verbose it says in
// one line that it runs silent, and why. With a sound card ALSA opens, and nothing is said.
TEST_P(GameSilence, IsToldInOneLineOnlyWhenVerbose) {
  const Silence& c = GetParam();
  const ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
  ::testing::internal::CaptureStderr();
  bool silent = false;
  {
    // The game's sound and music brought up and released as start-up and shutdown do.
    platform::sdl::SdlBackend backend(c.verbose);
    game::InitSound();
    game::InitMusic();
    silent = game::AudioDevice == nullptr;
    game::ReleaseMusic();
    game::ReleaseSound();
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  if (std::string_view(c.driver) == "no-such-driver") {
    EXPECT_TRUE(silent);
  }
  if (!c.verbose || !silent) {
    EXPECT_EQ(errors, "");
    return;
  }
  EXPECT_EQ(errors.rfind("garden: no sound (", 0), 0u) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  EXPECT_NE(errors.find("): the game runs silent\n"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Table, GameSilence, ::testing::ValuesIn(SILENCES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
