#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/screen_mode_dialog.h"
#include "audio_test_support.h"
#include "core/shell_state.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_windows.h"
#include "fakes/recording_input.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/text.h"
#include "gfx/widgets.h"
#include "gfx_test_support.h"
#include "input/input.h"

namespace {

using Strings = std::vector<std::string>;

// Start-up, tick and shutdown with every platform call in one log.
class StartUpTest : public gfxtest::GfxTest {
 protected:
  // Sound and music come up too; their own order is checked with the audio.
  StartUpTest() { game::ResetGameState(); }
  ~StartUpTest() override {
    game::ReleaseInput();
    game::ResetGameState();
  }

  // Where each line stands in the log; the log's size for one not there.
  size_t At(const std::string& line) const {
    return static_cast<size_t>(std::find(graphics.log.begin(), graphics.log.end(), line) -
                               graphics.log.begin());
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

  // The program run whole: the window procedure gets what is dispatched, each pass moves the
  // clock 17 ms, and once `frames` frames were presented Esc is pressed.
  int32_t RunProgram(size_t frames, std::optional<game::ScreenModeKind> chosen = {}) {
    shell.procedure = game::MainWindowProc;
    bool activated = false, escaped = false;
    shell.onPeek = [this, frames, &activated, &escaped] {
      shell.now += 17;
      if (game::MainWindow == nullptr) return;
      if (!activated) {
        shell.queue.push_back({game::MainWindow, platform::MessageKind::ActivateApp, 1, 0});
        activated = true;
      }
      if (!escaped && graphics.Calls("Present").size() >= frames) {
        shell.queue.push_back(
            {game::MainWindow, platform::MessageKind::KeyDown, game::KEY_ESCAPE, 0});
        escaped = true;
      }
    };
    return game::RunProgram(chosen);
  }

  fakes::FakeWindows windows{graphics.log};
  fakes::RecordingInput input{graphics.log};
  fakes::RecordingSound sound{graphics.log};
  fakes::RecordingMusic music{graphics.log};
  fakes::FakeDialogs dialogs{graphics.log};
};

// Dialog, window, device, atlas, input, fonts, the cursor hidden, the loop; after Esc the
// cursor shown, input and graphics released, the window closed, and 0.
TEST_F(StartUpTest, TheProgramRunsTheDialogThenStartsUpLoopsAndShutsDownInOrder) {
  dialogs.script = {fakes::FakeDialogs::Clicked(game::ID_START)};
  EXPECT_EQ(RunProgram(3), 0);
  const Strings order = {"ShowDialog 101",
                         "EndDialog 1006",
                         "CreateWindow  ポロネミカ at 640,300",
                         "CreateGraphicsSystem 220",
                         "CreateTextureFromFile device files/system.dds",
                         "CreateInputSystem 0x800",
                         "ShowSystemCursor false",
                         "Present",
                         "ShowSystemCursor true",
                         "Release input system",
                         "Release device",
                         "DestroyWindow window 1"};
  ExpectInOrder(order);
  // The fonts come last of start-up, after input.
  const std::vector<std::string> fonts = graphics.Calls("CreateFont");
  ASSERT_FALSE(fonts.empty());
  EXPECT_LT(At("CreateInputSystem 0x800"), At(fonts.front()));
  EXPECT_LT(At(fonts.back()), At("ShowSystemCursor false"));
  EXPECT_EQ(graphics.log.back(), "DestroyWindow window 1");
  EXPECT_EQ(game::MainWindow, nullptr);
  EXPECT_EQ(graphics.Live("device"), 0);
  EXPECT_EQ(input.Live(), 0);
  EXPECT_TRUE(windows.systemCursorShown);
}

// The dialog's choice reaches the device: full screen is asked of InitGraphics.
TEST_F(StartUpTest, TheScreenModeChosenInTheDialogIsTheDevicesForm) {
  dialogs.script = {fakes::FakeDialogs::Clicked(game::ID_FULL_SCREEN),
                    fakes::FakeDialogs::Clicked(game::ID_START)};
  EXPECT_EQ(RunProgram(1), 0);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  ASSERT_FALSE(graphics.deviceRequests.empty());
  EXPECT_FALSE(graphics.deviceRequests[0].parameters.windowed);
}

// A mode chosen before the program runs is the dialog's choice made: no dialog shows, and the
// device takes that form whatever the mode was.
class StartUpChosenTest : public StartUpTest,
                          public ::testing::WithParamInterface<game::ScreenModeKind> {};

TEST_P(StartUpChosenTest, AModeChosenBeforeTakesTheDialogsPlace) {
  const game::ScreenModeKind mode = GetParam();
  game::ScreenMode = mode == game::ScreenModeKind::Window ? game::ScreenModeKind::FullScreen
                                                          : game::ScreenModeKind::Window;
  dialogs.script = {fakes::FakeDialogs::Clicked(game::ID_EXIT)};  // would end it at once
  EXPECT_EQ(RunProgram(1, mode), 0);
  EXPECT_FALSE(Logged("ShowDialog 101"));
  EXPECT_EQ(game::ScreenMode, mode);
  ASSERT_EQ(graphics.deviceRequests.size(), 1u);
  EXPECT_EQ(graphics.deviceRequests[0].parameters.windowed, mode == game::ScreenModeKind::Window);
  EXPECT_GE(graphics.Calls("Present").size(), 1u);
  EXPECT_EQ(graphics.log.back(), "DestroyWindow window 1");
}

INSTANTIATE_TEST_SUITE_P(Modes, StartUpChosenTest,
                         ::testing::Values(game::ScreenModeKind::FullScreen,
                                           game::ScreenModeKind::Window),
                         [](const auto& info) {
                           return info.param == game::ScreenModeKind::Window ? "Window"
                                                                             : "FullScreen";
                         });

// Every early end returns 0: EXIT before any window; no device or no keyboard after the steps
// before them, with nothing released and the system cursor left alone. A dialog that cannot
// be shown is no end: the game starts in window mode.
TEST_F(StartUpTest, EveryEarlyEndReturnsZeroWithoutTheShutdown) {
  dialogs.script = {fakes::FakeDialogs::Clicked(game::ID_FULL_SCREEN),
                    fakes::FakeDialogs::Clicked(game::ID_EXIT)};
  EXPECT_EQ(RunProgram(1), 0);
  EXPECT_EQ(graphics.log.back(), "Destroy handled");
  EXPECT_TRUE(windows.windows.empty());
  EXPECT_EQ(graphics.Calls("CreateGraphicsSystem").size(), 0u);

  graphics.log.clear();
  game::ScreenMode = game::ScreenModeKind::Window;
  dialogs.failShow = true;
  graphics.noSystem = true;
  EXPECT_EQ(RunProgram(1), 0);
  EXPECT_TRUE(Logged("CreateWindow  ポロネミカ at 640,300"));
  EXPECT_FALSE(Logged("CreateInputSystem 0x800"));
  EXPECT_FALSE(Logged("DestroyWindow window 1"));
  EXPECT_EQ(graphics.Calls("CreateFont").size(), 0u);
  EXPECT_TRUE(windows.systemCursorShown);

  graphics.log.clear();
  game::ResetGameState();
  graphics.noSystem = false;
  input.failingDevices = {platform::InputDeviceKind::Keyboard};
  EXPECT_EQ(RunProgram(1), 0);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  ASSERT_EQ(graphics.deviceRequests.size(), 1u);
  EXPECT_TRUE(graphics.deviceRequests[0].parameters.windowed);
  EXPECT_TRUE(Logged("CreateDevice keyboard"));
  EXPECT_EQ(graphics.Calls("CreateFont").size(), 0u);
  EXPECT_FALSE(Logged("Release device"));
  EXPECT_FALSE(Logged("ShowSystemCursor false"));
  EXPECT_EQ(graphics.Calls("Present").size(), 0u);
}

// Without the atlas and without fonts the game still runs: the box names the file, and Esc
// still ends with 0.
TEST_F(StartUpTest, AMissingAtlasAndMissingFontsDoNotStopTheProgram) {
  dialogs.failShow = true;
  graphics.missingFiles = {"files/system.dds"};
  graphics.failingFontHeights = {12, 16, 32};
  EXPECT_EQ(RunProgram(2), 0);
  ASSERT_EQ(shell.messageBoxes.size(), 1u);
  EXPECT_EQ(shell.messageBoxes[0].text, "files/system.dds");
  EXPECT_EQ(shell.messageBoxes[0].caption, "");
  EXPECT_GE(graphics.Calls("Present").size(), 2u);
  EXPECT_EQ(graphics.log.back(), "DestroyWindow window 1");
}

// Ticks whose scene cannot begin are presented and counted: the second's report names them.
TEST_F(StartUpTest, TicksThatCannotBeginArePresentedAndCountedInTheReport) {
  dialogs.failShow = true;
  graphics.beginSceneResult = platform::RESULT_FAIL;
  EXPECT_EQ(RunProgram(80), 0);
  const size_t presented = graphics.Calls("Present").size();
  EXPECT_GE(presented, 80u);
  EXPECT_EQ(graphics.Calls("EndScene").size(), 0u);
  // 17 ms a pass: the first report, after 1001 ms or more, counts the ticks of those passes.
  const std::string report = game::TextSlots[0];
  ASSERT_FALSE(report.empty());
  const double counted = std::stod(report);
  EXPECT_GE(counted, 55.0) << report;
  EXPECT_LE(counted, 62.0) << report;
  EXPECT_EQ(report.substr(report.size() - 3), ".00");
}

TEST_F(StartUpTest, TheFrameRateGoesIntoTheFirstTextSlotWithTwoDecimals) {
  game::ReportFrameRate(59.0f);
  EXPECT_STREQ(game::TextSlots[0], "59.00");
  game::ReportFrameRate(0.0f);
  EXPECT_STREQ(game::TextSlots[0], "0.00");
}

TEST_F(StartUpTest, OpensTheWindowThenGraphicsThenTheAtlasThenInputAndHidesTheSystemCursor) {
  ASSERT_TRUE(game::StartUp());
  const Strings order = {"CreateWindow  ポロネミカ at 640,300", "CreateGraphicsSystem 220",
                         "CreateTextureFromFile device files/system.dds", "CreateInputSystem 0x800",
                         "ShowSystemCursor false"};
  ExpectInOrder(order);
  EXPECT_EQ(graphics.log.back(), "ShowSystemCursor false");
  EXPECT_FALSE(windows.systemCursorShown);
  // The cooperative levels are the main window's.
  EXPECT_EQ(input.windows,
            (std::vector<platform::WindowHandle>{game::MainWindow, game::MainWindow}));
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

  const Strings order = {"ClientOrigin window 1", "Acquire keyboard",  "GetDeviceState mouse 20",
                         "CursorPosition",        "Clear 0x1 0x0 1 0", "BeginScene",
                         "DrawTriangleList 2 32", "EndScene",          "Present"};
  ExpectInOrder(order);
  EXPECT_EQ(game::InputHeld.mouseX, 100);
  EXPECT_EQ(game::InputHeld.mouseY, 50);
  EXPECT_EQ(game::Scene, game::SceneKind::Garden);  // the title saw the click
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
  EXPECT_EQ(game::Scene, game::SceneKind::Title);
  EXPECT_TRUE(graphics.draws.empty());
  EXPECT_EQ(graphics.Calls("Present").size(), 1u);
  EXPECT_EQ(game::InputPressed.mouseLeft, 0);
  EXPECT_EQ(game::InputPressed.mouseRight, 0);
  EXPECT_EQ(game::InputHeld.mouseRight, 1);
}

// A game played whole leaves its mark on every layer; after ResetGameState a second run in the
// same process starts where the first one did.
TEST_F(StartUpTest, ResetGameStatePutsEveryLayerBackAsAFreshProgramHasIt) {
  dialogs.script = {fakes::FakeDialogs::Clicked(game::ID_FULL_SCREEN),
                    fakes::FakeDialogs::Clicked(game::ID_START)};
  input.cursorX = 640 + 201;
  input.cursorY = 300 + 101;
  input.mouse.buttons[0] = 1;  // the title clicked, then the field sown
  EXPECT_EQ(RunProgram(3), 0);
  game::FormatTextSlot(3, 2.5f);
  game::FadeTotal = 17;
  ASSERT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  ASSERT_TRUE(game::AppActive);
  ASSERT_EQ(game::Scene, game::SceneKind::Garden);
  ASSERT_NE(game::InputHeld.mouseX, 0);
  ASSERT_EQ(game::SoundSlots[0].cooldown, game::SOUND_RELEASED_COOLDOWN);
  ASSERT_NE(game::MainLoop.tickClock, 0u);

  game::ResetGameState();
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  EXPECT_FALSE(game::AppActive);
  EXPECT_EQ(game::Scene, game::SceneKind::Title);
  EXPECT_EQ(game::Tool, game::ToolKind::RedSeed);
  EXPECT_EQ(game::CursorAnimCounter, 0);
  EXPECT_EQ(game::PaletteBlinkCounter, 0);
  int32_t cellsNotZero = 0;
  for (const auto& row : game::GardenGrid) {
    for (const game::GardenCell& cell : row) cellsNotZero += cell.stage != 0 || cell.red != 0;
  }
  EXPECT_EQ(cellsNotZero, 0);
  EXPECT_EQ(game::InputHeld.mouseX, 0);
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputPrevious.mouseLeft, 0);
  EXPECT_EQ(game::SoundSlots[0].cooldown, 0);
  EXPECT_STREQ(game::TextSlots[3], "");
  EXPECT_EQ(game::FadeTotal, 0);
  EXPECT_EQ(game::CycleState.targetBlue, 255);
  EXPECT_EQ(game::Squash.squashX, 0.5f);
  EXPECT_EQ(game::MainLoop.tickClock, 0u);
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
