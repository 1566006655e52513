#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "fakes/fake_windows.h"
#include "fakes/recording_input.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "audio_test_support.h"
#include "gfx_test_support.h"
#include "input/input.h"

namespace {

using Strings = std::vector<std::string>;

// Start-up, tick and shutdown with every platform call in one log.
class StartUpTest : public gfxtest::GfxTest {
 protected:
  StartUpTest() { Forget(); }
  ~StartUpTest() override {
    game::ReleaseInput();
    Forget();
  }
  // Sound and music come up too; their own order is checked with the audio.

  static void Forget() {
    game::MainWindow = nullptr;
    game::Scene = game::SCENE_TITLE;
    game::Tool = game::TOOL_RED_SEED;
    game::CursorAnimCounter = 0;
    game::PaletteBlinkCounter = 0;
    game::InputHeld = game::InputPressed = game::InputPrevious = {};
    game::InputObject = nullptr;
    game::KeyboardDevice = nullptr;
    game::MouseDevice = nullptr;
    audiotest::ForgetAudioState();
  }

  // Where each line stands in the log; the log's size for one not there.
  size_t At(const std::string& line) const {
    return static_cast<size_t>(std::find(graphics.log.begin(), graphics.log.end(), line) - graphics.log.begin());
  }
  bool Logged(const std::string& line) const { return At(line) < graphics.log.size(); }

  // Every line logged, each after the one before it.
  void ExpectInOrder(const Strings& order) const {
    for (size_t k = 0; k < order.size(); ++k) {
      EXPECT_TRUE(Logged(order[k])) << order[k];
      if (k > 0) {
        EXPECT_LT(At(order[k - 1]), At(order[k])) << order[k - 1] << " before " << order[k];
      }
    }
  }

  fakes::FakeWindows windows{graphics.log};
  fakes::RecordingInput input{graphics.log};
  fakes::RecordingSound sound{graphics.log};
  fakes::RecordingMusic music{graphics.log};
};

TEST_F(StartUpTest, OpensTheWindowThenGraphicsThenTheAtlasThenInputAndHidesTheSystemCursor) {
  ASSERT_TRUE(game::StartUp());
  const Strings order = {"CreateWindow  ポロネミカ", "CreateGraphicsSystem 220",
                         "CreateTextureFromFile device files/system.dds", "CreateInputSystem 0x800",
                         "ShowSystemCursor false"};
  ExpectInOrder(order);
  EXPECT_EQ(graphics.log.back(), "ShowSystemCursor false");
  EXPECT_FALSE(windows.systemCursorShown);
  // The cooperative levels are the main window's.
  EXPECT_EQ(input.windows, (std::vector<platform::WindowHandle>{game::MainWindow, game::MainWindow}));
}

// Without a keyboard the program ends after the window and the device were made, leaving the
// system cursor alone; without a device it does not get as far as input.
TEST_F(StartUpTest, EndsWithoutAKeyboardOrADeviceBeforeHidingTheCursor) {
  input.failingDevices = {platform::InputDeviceKind::Keyboard};
  EXPECT_FALSE(game::StartUp());
  EXPECT_TRUE(Logged("CreateDevice Hardware 0x40"));
  EXPECT_TRUE(Logged("CreateDevice keyboard"));
  EXPECT_TRUE(windows.systemCursorShown);
  EXPECT_FALSE(Logged("ShowSystemCursor false"));

  graphics.log.clear();
  graphics.noSystem = true;
  EXPECT_FALSE(game::StartUp());
  EXPECT_FALSE(Logged("CreateInputSystem 0x800"));
  EXPECT_TRUE(windows.systemCursorShown);
}

// The client origin, then input, clear, the frame the title scene draws, present; the click
// that started the garden lasts only its tick.
TEST_F(StartUpTest, ATickReadsInputAtTheClientOriginThenClearsDrawsPresentsAndEndsTheClick) {
  ASSERT_TRUE(game::StartUp());
  windows.originX = 100;
  windows.originY = 40;
  input.cursorX = 100 + 201;
  input.cursorY = 40 + 101;
  input.mouse.buttons[0] = 1;
  graphics.log.clear();
  graphics.draws.clear();
  game::RunTick();

  const Strings order = {"ClientOrigin window 1", "Acquire keyboard", "GetDeviceState mouse 20",
                         "CursorPosition", "Clear 0x1 0x0 1 0", "BeginScene", "DrawTriangleList 2 32",
                         "EndScene", "Present"};
  ExpectInOrder(order);
  EXPECT_EQ(game::InputHeld.mouseX, 100);
  EXPECT_EQ(game::InputHeld.mouseY, 50);
  EXPECT_EQ(game::Scene, game::SCENE_GARDEN);  // the title saw the click
  EXPECT_EQ(game::InputPressed.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.mouseLeft, 1);
}

// A tick whose scene cannot begin runs no game frame, yet presents and ends its clicks.
TEST_F(StartUpTest, ATickThatCannotBeginSkipsTheGameButStillPresentsAndEndsTheClicks) {
  ASSERT_TRUE(game::StartUp());
  graphics.beginSceneResult = platform::RESULT_FAIL;
  input.mouse.buttons[0] = 1;
  input.mouse.buttons[1] = 1;
  graphics.log.clear();
  graphics.draws.clear();
  game::RunTick();
  EXPECT_EQ(game::Scene, game::SCENE_TITLE);
  EXPECT_TRUE(graphics.draws.empty());
  EXPECT_EQ(graphics.Calls("Present").size(), 1u);
  EXPECT_EQ(game::InputPressed.mouseLeft, 0);
  EXPECT_EQ(game::InputPressed.mouseRight, 0);
  EXPECT_EQ(game::InputHeld.mouseRight, 1);
}

TEST_F(StartUpTest, ShutDownShowsTheCursorThenReleasesInputThenGraphicsThenClosesTheWindow) {
  ASSERT_TRUE(game::StartUp());
  const platform::WindowHandle window = game::MainWindow;
  graphics.log.clear();
  game::ShutDown();
  EXPECT_EQ(windows.Find(window), nullptr);
  const Strings order = {"ShowSystemCursor true", "Release input system", "Release device",
                         "DestroyWindow window 1"};
  ExpectInOrder(order);
  EXPECT_TRUE(windows.systemCursorShown);
  EXPECT_EQ(input.Live(), 0);
  EXPECT_EQ(graphics.Live("device"), 0);
  EXPECT_EQ(game::MainWindow, nullptr);
}

}  // namespace
