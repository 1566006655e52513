// The recorder over the real game on the null backend, played by a hand of the test's own:
// between ticks it sets what the devices will read and queues window keys, as a player's hands
// and a desktop would; the script recorded must say exactly what each tick read.
#include "app/replay_recorder.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "platform/null/null_backend.h"
#include "support/temp_folder.h"

namespace {

using platform::MessageKind;

class ReplayRecorderTest : public ::testing::Test {
 protected:
  ReplayRecorderTest() { game::ResetGameState(); }
  ~ReplayRecorderTest() override { game::ResetGameState(); }

  void Queue(uint32_t key) {
    backend.shell.queue.push_back({game::MainWindow, MessageKind::KeyDown, key, 0});
  }
  platform::null::NullWindows::Record& Window() { return *backend.windows.Find(game::MainWindow); }

  // Plays `ticks` ticks into `out` with the recorder watching; `hand(t)` acts before tick t.
  // The game quits after the last tick unless the hand made it quit first.
  void Play(std::FILE* out, uint32_t ticks, const std::function<void(uint32_t)>& hand) {
    const testsupport::InFolder inScratch(scratch_.Path());
    game::ReplayRecorder recorder(out);
    ASSERT_TRUE(game::StartUp());
    game::SeedRandom(77);
    backend.shell.queue.push_back({game::MainWindow, MessageKind::ActivateApp, 1, 0});
    backend.shell.onPeek = [this] {
      if (backend.shell.queue.empty()) ++backend.shell.now;
    };
    uint32_t ran = 0;
    hand(1);
    game::RunMainLoop(
        [&] {
          game::RunTick();
          if (++ran == ticks) {
            platform::GetShell().PostQuitMessage(0);
          } else {
            hand(ran + 1);
          }
        },
        [](float) {});
    backend.shell.onPeek = nullptr;
    game::ShutDown();
  }

  // The script recorded, whole.
  std::string Record(uint32_t ticks, const std::function<void(uint32_t)>& hand) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    Play(out, ticks, hand);
    std::fclose(out);
    std::string script(text, size);
    std::free(text);
    return script;
  }

  platform::null::NullBackend backend;

 private:
  testsupport::TempFolder scratch_{"garden-recorder"};
};

constexpr const char* HEADER =
    "# A game as it was played: --replay this file to play it again.\n"
    "0 screen window\n"
    "0 seed 77\n";

// Keys go before the tick they came before; each tick's reads are written as what changed
// since the tick before, and what a script cannot name (other keys) is left out. A failed
// mouse read is what the game took it for: no button down and the wheel as it was. The game
// left with Esc ends on that key.
TEST_F(ReplayRecorderTest, WritesWhatEachTickReadAndTheKeysBetween) {
  const std::string script = Record(6, [this](uint32_t tick) {
    switch (tick) {
      case 1:
        Queue(game::KEY_F5);
        Window().cursorX = 100;
        Window().cursorY = 60;
        backend.input.mouseButtons[0] = 1;
        break;
      case 2:
        Queue('Q');
        Queue(game::KEY_F12);
        backend.input.keys[platform::KEYCODE_Z] = platform::KEY_DOWN;
        backend.input.keys[platform::KEYCODE_Q] = platform::KEY_DOWN;
        backend.input.wheel = 240;
        break;
      case 3: backend.input.foreground = false; break;
      case 4: backend.input.foreground = true; break;  // reacquired by this tick's read
      case 5:
        Window().cursorX = -7;
        Window().cursorY = 500;
        backend.input.keys[platform::KEYCODE_Z] = 0;
        break;
      default: Queue(game::KEY_ESCAPE); break;
    }
  });
  EXPECT_EQ(script, std::string(HEADER) +
                        "1 key F5\n1 move 100 60\n1 press left\n"
                        "2 key F12\n2 hold Z\n2 wheel 240\n"
                        "3 release left\n3 wheel 240\n"
                        "4 wheel 240\n"
                        "5 move -7 500\n5 press left\n5 lift Z\n"
                        "6 key Esc\n");
}

// A session that ends without a key (the close box, the game's own end) ends with a quit; the
// start-up is the screen mode the game started in and the seed it drew, written even when no
// input ever changed.
TEST_F(ReplayRecorderTest, EndsWithAQuitAfterTheLastTickAndNamesTheStartUp) {
  game::ScreenMode = game::ScreenModeKind::FullScreen;
  const std::string script = Record(3, [](uint32_t) {});
  EXPECT_EQ(script,
            "# A game as it was played: --replay this file to play it again.\n"
            "0 screen fullscreen\n0 seed 77\n3 quit\n");
  game::ReplayScript read;
  game::ReplayError error;
  ASSERT_TRUE(game::ParseReplayScript(script, read, error)) << error.message;
  EXPECT_EQ(read.seed, 77u);
  EXPECT_EQ(read.lastTick, 3u);
}

// A recording that cannot be written says so once, and the game plays on to its end.
TEST_F(ReplayRecorderTest, AFailedWriteIsSaidOnceAndTheGameGoesOn) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  uint32_t handed = 0;
  ::testing::internal::CaptureStderr();
  Play(full, 20, [this, &handed](uint32_t tick) {
    handed = tick;
    Window().cursorX = static_cast<int32_t>(tick);
  });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  std::fclose(full);
  EXPECT_EQ(handed, 20u);
  const std::string said = "garden: the recording stopped, it could not be written: ";
  const size_t first = errors.find(said);
  EXPECT_NE(first, std::string::npos) << errors;
  EXPECT_EQ(errors.find(said, first + 1), std::string::npos) << errors;
}

}  // namespace
