#include "app/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "fakes/fake_windows.h"
#include "fakes/recording_input.h"
#include "garden/garden.h"
#include "garden/save_file.h"
#include "gfx_test_support.h"
#include "support/data_folders.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

using platform::Message;
using platform::MessageKind;
using Strings = std::vector<std::string>;

// Runs in a folder of its own, so the hotkeys' "files/sf.dat" lands there.
class MainWindowTest : public gfxtest::GfxTest {
 protected:
  MainWindowTest() { ResetLayers(); }
  ~MainWindowTest() override { ResetLayers(); }
  // The graphics fixture puts its own layer back.
  static void ResetLayers() {
    game::ResetCoreLayer();
    game::ResetGardenLayer();
  }

  void SetUp() override {
    game::CreateMainWindow();
    ASSERT_NE(game::MainWindow, nullptr);
    StartUp();
  }

  void Send(MessageKind kind, uint32_t wParam = 0) {
    windows.Send({game::MainWindow, kind, wParam, 0});
  }
  void Key(uint32_t key) { Send(MessageKind::KeyDown, key); }

  // The log from line `from` on.
  Strings LogFrom(size_t from) const {
    return Strings(graphics.log.begin() + static_cast<std::ptrdiff_t>(from), graphics.log.end());
  }

  // Quit messages the procedure posted, by exit code.
  std::vector<uint32_t> QuitCodes() const {
    std::vector<uint32_t> codes;
    for (const Message& message : shell.queue) {
      if (message.kind == MessageKind::Quit) codes.push_back(message.wParam);
    }
    return codes;
  }

  fakes::FakeWindows windows{graphics.log};
  fakes::RecordingInput input{graphics.log};

 private:
  testsupport::TempFolder scratch_{"garden-main-window"};
  testsupport::InFolder inScratch_{scratch_.Path()};
};

// The outer corner where a 640x480 rectangle would be centred, by integer halves of the desktop.
TEST_F(MainWindowTest, IsCreatedWithTheTitlePlacementAndIconAndSeedsTheGeneratorFromTheTime) {
  windows.log.clear();
  windows.desktopWidth = 1025;
  windows.desktopHeight = 769;
  windows.frame = {1, 20, 1, 1};
  const std::time_t before = std::time(nullptr);
  game::CreateMainWindow();
  const std::time_t after = std::time(nullptr);
  const Strings expected = {"DesktopSize", "CreateWindow  ポロネミカ at 192,144",
                            "SetWindowIcon window 2 files/icon32.dds"};
  EXPECT_EQ(windows.log, expected);
  const int32_t drawn = game::Random();
  bool fromTheTime = false;
  for (std::time_t t = before; t <= after; ++t) {
    game::SeedRandom(static_cast<uint32_t>(t));
    fromTheTime = fromTheTime || game::Random() == drawn;
  }
  EXPECT_TRUE(fromTheTime);
}

TEST_F(MainWindowTest, EscapeAndTheCloseBoxQuitWithZero) {
  Key(game::KEY_ESCAPE);
  EXPECT_EQ(QuitCodes(), std::vector<uint32_t>{0});
  EXPECT_NE(windows.Find(game::MainWindow), nullptr);  // Esc leaves the window to the shutdown

  shell.queue.clear();
  Send(MessageKind::Close);
  EXPECT_EQ(windows.Find(game::MainWindow), nullptr);
  EXPECT_EQ(QuitCodes(), std::vector<uint32_t>{0});
}

// Auto-repeat is not filtered, so holding F flips on every repeat.
TEST_F(MainWindowTest, FFlipsTheScreenModeResetsTheDeviceAndAppliesTheForm) {
  const size_t start = graphics.log.size();
  Key(game::KEY_F);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  ASSERT_EQ(graphics.resets.size(), 1u);
  EXPECT_FALSE(graphics.resets[0].windowed);
  Strings log = LogFrom(start);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "SetScreenForm window 1 full screen");
  EXPECT_NE(std::find(log.begin(), log.end(), "Reset"), log.end());

  Key(game::KEY_F);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  ASSERT_EQ(graphics.resets.size(), 2u);
  EXPECT_TRUE(graphics.resets[1].windowed);
  EXPECT_EQ(graphics.log.back(), "PlaceWindow window 1 at 640,300");
}

TEST_F(MainWindowTest, F5FlipsTheGrowthSpeedAndTwiceReturnsToNormal) {
  Key(game::KEY_F5);
  EXPECT_EQ(game::GrowthSpeed, 1);
  Key(game::KEY_F5);
  EXPECT_EQ(game::GrowthSpeed, 0);
}

TEST_F(MainWindowTest, F1SavesTheGardenAndF2LoadsItBack) {
  game::ResetGarden();
  game::GardenGrid[3][4].stage = 2;
  game::GardenGrid[3][4].red = 255;
  Key(game::KEY_F1);
  ASSERT_EQ(std::filesystem::file_size(game::SAVE_FILE), 6720u);
  EXPECT_EQ(game::GardenGrid[3][4].stage, 2);  // saving leaves the garden as it was

  game::ResetGarden();
  Key(game::KEY_F2);
  EXPECT_EQ(game::GardenGrid[3][4].stage, 2);
  EXPECT_EQ(game::GardenGrid[3][4].red, 255);
}

// With a data folder named, the save file and the icon are under it, not in the working
// folder, whatever the folder's name looks like.
TEST_F(MainWindowTest, ANamedDataFolderHoldsTheSaveFileAndTheIcon) {
  for (const std::string folder : {"elsewhere", "elsewhere/", "two words"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directories(std::filesystem::path(folder) / "files");
    game::UseDataFolders({folder, ""});
    const std::string save = (std::filesystem::path(folder) / game::SAVE_FILE).string();
    game::ResetGarden();
    game::GardenGrid[1][2].stage = 4;
    Key(game::KEY_F1);
    EXPECT_EQ(std::filesystem::file_size(save), 6720u);
    EXPECT_FALSE(std::filesystem::exists(game::SAVE_FILE));
    game::ResetGarden();
    Key(game::KEY_F2);
    EXPECT_EQ(game::GardenGrid[1][2].stage, 4);

    windows.log.clear();
    game::CreateMainWindow();
    // Appended: GCC 12 at -O3 takes " " + a temporary for an overlapping copy.
    std::string icon = " ";
    icon += (std::filesystem::path(folder) / game::WINDOW_ICON_FILE).string();
    EXPECT_TRUE(std::any_of(windows.log.begin(), windows.log.end(), [&icon](const auto& line) {
      return line.rfind("SetWindowIcon ", 0) == 0 && line.ends_with(icon);
    })) << testing::PrintToString(windows.log);
    std::filesystem::remove_all(folder);
  }
}

// The installed game keeps the garden in the player's folder, made by the first save, and finds
// its icon in the installed data.
TEST_F(MainWindowTest, F1AndF2UseThePlayersFolderAndTheIconTheInstalledOne) {
  const std::string own =
      (std::filesystem::current_path() / "home/.local/share/hanabatake").string();
  const std::string installed = (std::filesystem::current_path() / "installed").string();
  std::filesystem::create_directories(installed + "/files");
  std::ofstream(installed + "/files/icon32.dds") << "DDS";
  testsupport::UsingDataFolders folders({own, installed});
  windows.log.clear();
  game::CreateMainWindow();
  EXPECT_EQ(windows.log.back(), "SetWindowIcon window 2 " + installed + "/files/icon32.dds");

  game::ResetGarden();
  game::GardenGrid[3][4].stage = 2;
  Key(game::KEY_F1);
  ASSERT_EQ(std::filesystem::file_size(own + "/files/sf.dat"), 6720u);
  EXPECT_FALSE(std::filesystem::exists(game::SAVE_FILE));
  game::ResetGarden();
  Key(game::KEY_F2);
  EXPECT_EQ(game::GardenGrid[3][4].stage, 2);
}

// Before a reset or a load the grid is a fresh program's zeros: F1 keeps the player's save and
// says why in one line; once F2 has loaded that save, F1 writes it back as it was.
TEST_F(MainWindowTest, F1BeforeAnyGardenKeepsTheSaveAndAfterF2SavesWhatWasLoaded) {
  std::filesystem::create_directories("files");
  const testsupport::Bytes saved = [] {
    testsupport::Bytes bytes(game::GARDEN_FILE_BYTES);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
  }();
  testsupport::WriteBytes(game::SAVE_FILE, saved);
  testing::internal::CaptureStderr();
  Key(game::KEY_F1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("garden: no garden to save yet; ") +
                                                        game::SAVE_FILE + " is left as it is\n");
  EXPECT_EQ(testsupport::ReadBytes(game::SAVE_FILE), saved);
  EXPECT_EQ(game::GardenGrid[0][0].stage, 0);

  Key(game::KEY_F2);
  std::filesystem::remove(game::SAVE_FILE);
  testing::internal::CaptureStderr();
  Key(game::KEY_F1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testsupport::ReadBytes(game::SAVE_FILE), saved);
}

// The installed game's first save makes the player's folder; an F1 with no garden to save
// makes none.
TEST_F(MainWindowTest, F1BeforeAnyGardenMakesNoPlayersFolder) {
  const std::filesystem::path home = std::filesystem::current_path() / "home";
  testsupport::UsingDataFolders folders({(home / ".local/share/hanabatake").string(), "installed"});
  testing::internal::CaptureStderr();
  Key(game::KEY_F1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no garden to save yet"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home));
}

// A save that cannot be written tells the player nothing: one line on standard error only.
TEST_F(MainWindowTest, F1OverAFolderShowsNoMessageAndLeavesTheGardenAndTheFolder) {
  game::ResetGarden();
  game::GardenGrid[3][4].stage = 2;
  std::filesystem::create_directories(std::filesystem::path(game::SAVE_FILE) / "kept");
  const size_t boxes = shell.messageBoxes.size();
  testing::internal::CaptureStderr();
  Key(game::KEY_F1);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell.messageBoxes.size(), boxes);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(output.rfind(std::string("garden not saved to ") + game::SAVE_FILE + ": ", 0), 0u)
      << output;
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(game::SAVE_FILE) / "kept"));
  EXPECT_EQ(game::GardenGrid[3][4].stage, 2);
}

TEST_F(MainWindowTest, ActivationWithAHealthyDeviceOnlySetsTheActiveFlag) {
  const size_t start = graphics.log.size();
  Send(MessageKind::ActivateApp, 1);
  EXPECT_TRUE(game::AppActive);
  EXPECT_EQ(LogFrom(start), Strings{"TestCooperativeLevel"});
  Send(MessageKind::ActivateApp, 0x10000);  // only the low 16 bits count
  EXPECT_FALSE(game::AppActive);
  EXPECT_TRUE(shell.sleeps.empty());
  EXPECT_TRUE(graphics.resets.empty());
}

// Lost, then after two waits resettable: a wait of 120 ms for each answer of "lost", then the
// reset and the screen form, in that order.
TEST_F(MainWindowTest, ActivationAfterALostDeviceWaitsResetsAndAppliesTheForm) {
  graphics.cooperativeLevel = platform::RESULT_DEVICE_LOST;
  shell.onSleep = [this] {
    if (shell.sleeps.size() == 2) graphics.cooperativeLevel = platform::RESULT_DEVICE_NOT_RESET;
  };
  Send(MessageKind::ActivateApp, 1);
  EXPECT_TRUE(game::AppActive);
  EXPECT_EQ(shell.sleeps, (std::vector<uint32_t>{120, 120}));
  ASSERT_EQ(graphics.resets.size(), 1u);
  EXPECT_EQ(graphics.log.back(), "PlaceWindow window 1 at 640,300");

  // Becoming inactive with a lost device does nothing more.
  graphics.cooperativeLevel = platform::RESULT_DEVICE_LOST;
  Send(MessageKind::ActivateApp, 0);
  EXPECT_EQ(graphics.resets.size(), 1u);
}

// The window form centred by its outer size (integer halves), full screen as it is, and nothing
// at all for other values.
TEST_F(MainWindowTest, ApplyScreenModeCentresTheWindowByItsOuterSizeAndIgnoresOtherValues) {
  windows.log.clear();
  windows.desktopWidth = 1025;
  windows.desktopHeight = 769;
  windows.frame = {1, 20, 1, 1};  // outer 642 x 501
  for (const int32_t mode : {2, -1, 1, 0, INT32_MIN})
    game::ApplyScreenMode(static_cast<game::ScreenModeKind>(mode));
  const Strings expected = {"SetScreenForm window 1 window", "WindowFrame window 1", "DesktopSize",
                            "PlaceWindow window 1 at 191,134",
                            "SetScreenForm window 1 full screen"};
  EXPECT_EQ(windows.log, expected);
}

// A tick whose scene cannot begin draws nothing but still presents.
TEST_F(MainWindowTest, ATickPresentsEvenWhenTheSceneCannotBegin) {
  game::ResetGarden();
  game::RunTick();
  EXPECT_FALSE(graphics.draws.empty());
  EXPECT_EQ(graphics.Calls("Present").size(), 1u);

  graphics.draws.clear();
  graphics.beginSceneResult = platform::RESULT_FAIL;
  game::RunTick();
  EXPECT_TRUE(graphics.draws.empty());
  EXPECT_EQ(graphics.Calls("EndScene").size(), 1u);  // the first tick's only
  EXPECT_EQ(graphics.Calls("Present").size(), 2u);
}

}  // namespace
