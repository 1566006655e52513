#include "platform/null/null_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/raster/raster_device.h"
#include "support/temp_folder.h"

namespace {

using platform::Message;
using platform::MessageKind;
using platform::WindowHandle;

std::vector<Message> Received;
void Remember(const Message& message) { Received.push_back(message); }

class NullBackendTest : public ::testing::Test {
 protected:
  NullBackendTest() { Received.clear(); }
  platform::null::NullBackend backend;
};

TEST_F(NullBackendTest, TheClockMovesOnlyWhenToldOrSleptOn) {
  platform::Shell& shell = platform::GetShell();
  EXPECT_EQ(shell.Milliseconds(), 0u);
  EXPECT_EQ(shell.Milliseconds(), 0u);
  backend.shell.now = 500;
  shell.Sleep(120);
  EXPECT_EQ(shell.Milliseconds(), 620u);
}

TEST_F(NullBackendTest, QueuedMessagesComeFirstThenAPostedQuit) {
  platform::Shell& shell = platform::GetShell();
  shell.PostQuitMessage(3);
  backend.shell.queue.push_back({nullptr, MessageKind::KeyDown, 70, 0});
  Message message;
  ASSERT_TRUE(shell.PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::KeyDown);
  ASSERT_TRUE(shell.PeekMessage(message));
  EXPECT_EQ(message.kind, MessageKind::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(shell.PeekMessage(message));
}

// The system's shell waits on the null clock by moving it: to the deadline when nothing waits,
// not at all when a message or a quit already does or the deadline has passed.
TEST_F(NullBackendTest, AWaitEndsAtItsDeadlineOrAtOnceWhenAMessageWaits) {
  struct Case {
    const char* name;
    uint32_t now;
    uint32_t deadline;
    bool queued;
    bool quit;
    uint32_t after;
  };
  const Case cases[] = {
      {"nothing waits", 500, 540, false, false, 540},
      {"across the clock's wrap", 0xFFFFFFF0u, 0x10, false, false, 0x10},
      {"deadline reached", 500, 500, false, false, 500},
      {"deadline passed", 500, 495, false, false, 500},
      {"a message waits", 500, 540, true, false, 500},
      {"a quit waits", 500, 540, false, true, 500},
  };
  platform::Shell& shell = platform::GetShell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.shell.now = c.now;
    if (c.queued) backend.shell.queue.push_back({nullptr, MessageKind::KeyDown, 70, 0});
    if (c.quit) shell.PostQuitMessage(0);
    shell.WaitMessageUntil(c.deadline);
    EXPECT_EQ(shell.Milliseconds(), c.after);
    Message message;
    EXPECT_EQ(shell.PeekMessage(message), c.queued || c.quit);
    EXPECT_FALSE(shell.PeekMessage(message));
  }
}

TEST_F(NullBackendTest, AWindowHearsOfItsCreationAndDestructionAndOnlyWhileLive) {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  const WindowHandle window = windows.CreateWindow("title", Remember, 0, 0);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].kind, MessageKind::Create);
  EXPECT_EQ(Received[0].window, window);
  EXPECT_EQ(backend.windows.Find(window)->title, "title");

  platform::GetShell().DispatchMessage({window, MessageKind::KeyDown, 27, 0});
  windows.DefaultWindowProcedure({window, MessageKind::KeyDown, 27, 0});  // ignored
  windows.DefaultWindowProcedure({window, MessageKind::Close, 0, 0});     // destroys
  ASSERT_EQ(Received.size(), 3u);
  EXPECT_EQ(Received[1].kind, MessageKind::KeyDown);
  EXPECT_EQ(Received[2].kind, MessageKind::Destroy);
  EXPECT_EQ(backend.windows.Find(window), nullptr);

  platform::GetShell().DispatchMessage({window, MessageKind::KeyDown, 27, 0});
  windows.DestroyWindow(window);
  EXPECT_EQ(Received.size(), 3u);
}

// The window form's client area lies inside the frame of the window placed by its outer corner;
// full screen starts at the desktop's corner.
TEST_F(NullBackendTest, TheClientOriginFollowsThePlacementFrameAndFormAndTheCursorIsTheOwners) {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  backend.windows.frame = {3, 22, 4, 5};
  const WindowHandle window = windows.CreateWindow("title", Remember, 100, 50);
  EXPECT_EQ(windows.WindowFrame(window), (platform::FrameExtents{3, 22, 4, 5}));
  int32_t x = -1, y = -1;
  windows.DesktopSize(&x, &y);
  EXPECT_EQ(x, 1920);
  EXPECT_EQ(y, 1080);
  windows.ClientOrigin(window, &x, &y);
  EXPECT_EQ(x, 103);
  EXPECT_EQ(y, 72);
  windows.PlaceWindow(window, -7, 9);
  windows.ClientOrigin(window, &x, &y);
  EXPECT_EQ(x, -4);
  EXPECT_EQ(y, 31);
  windows.SetScreenForm(window, platform::ScreenForm::FullScreen);
  windows.ClientOrigin(window, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  windows.SetScreenForm(window, platform::ScreenForm::Window);
  windows.ClientOrigin(window, &x, &y);
  EXPECT_EQ(x, -4);

  backend.windows.Find(window)->cursorX = 639;
  backend.windows.Find(window)->cursorY = -5;
  windows.CursorInBackBuffer(window, &x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, -5);

  windows.ShowSystemCursor(false);
  EXPECT_FALSE(windows.SystemCursorShown());
  EXPECT_FALSE(windows.SetWindowIcon(window, "no/such/icon.dds"));
}

// A scaled window grows about the centre of the 640x480 one the game placed, at its making and
// at every placement after, whatever the coordinates (they wrap); it comes back from full
// screen at its own size, and the pointer over it is brought down into the back buffer.
TEST_F(NullBackendTest, AScaledWindowKeepsTheCentreTheGamePlacedAndItsSize) {
  struct Case {
    uint32_t scale;
    int32_t x, y;                // the game's corner, as for 640x480
    int32_t clientX, clientY;    // where the client area goes, inside a frame of 3, 22
    int32_t width, height;       // the window form's client area
    int32_t cursorX, cursorY;    // the pointer in client pixels
    int32_t pictureX, pictureY;  // and in back-buffer pixels
  };
  const Case cases[] = {
      {1, 100, 50, 103, 72, 640, 480, 639, 479, 639, 479},
      {2, 100, 50, -217, -168, 1280, 960, 641, 481, 320, 240},
      {2, 100, 50, -217, -168, 1280, 960, 1279, 959, 639, 479},
      {3, 1000, 600, 363, 142, 1920, 1440, 2, 3, 0, 1},
      {8, 0, 0, -2237, -1658, 5120, 3840, 5119, 3839, 639, 479},
      {2, INT32_MIN + 1, INT32_MAX, INT32_MAX - 315, INT32_MAX - 218, 1280, 960, 0, 0, 0, 0},
  };
  platform::WindowSystem& windows = platform::GetWindowSystem();
  backend.windows.frame = {3, 22, 4, 5};
  for (const Case& c : cases) {
    backend.system.windows.SetWindowScale(c.scale);
    const WindowHandle window = windows.CreateWindow("scaled", Remember, c.x, c.y);
    platform::null::NullWindows::Record& record = *backend.windows.Find(window);
    int32_t x = 0, y = 0;
    windows.ClientOrigin(window, &x, &y);
    EXPECT_EQ(x, c.clientX) << "scale " << c.scale;
    EXPECT_EQ(y, c.clientY) << "scale " << c.scale;
    EXPECT_EQ(record.width, c.width);
    EXPECT_EQ(record.height, c.height);

    record.cursorX = c.cursorX;
    record.cursorY = c.cursorY;
    windows.CursorInBackBuffer(window, &x, &y);
    EXPECT_EQ(x, c.pictureX) << "scale " << c.scale << " at " << c.cursorX;
    EXPECT_EQ(y, c.pictureY) << "scale " << c.scale << " at " << c.cursorY;

    // Made at another scale later, the window keeps its own.
    backend.system.windows.SetWindowScale(c.scale + 1);
    windows.PlaceWindow(window, 0, 0);
    windows.PlaceWindow(window, c.x, c.y);
    windows.ClientOrigin(window, &x, &y);
    EXPECT_EQ(x, c.clientX) << "placed at scale " << c.scale;
    EXPECT_EQ(y, c.clientY) << "placed at scale " << c.scale;
    windows.SetScreenForm(window, platform::ScreenForm::FullScreen);
    record.width = 7;  // what full screen made of it
    record.height = 7;
    windows.SetScreenForm(window, platform::ScreenForm::Window);
    EXPECT_EQ(record.width, c.width) << "back from full screen at scale " << c.scale;
    EXPECT_EQ(record.height, c.height) << "back from full screen at scale " << c.scale;
    windows.DestroyWindow(window);
  }
}

// The game's own placements at twice the size: made a little right of and below the centre,
// then centred by the outer size, both now by the larger window's.
TEST_F(NullBackendTest, TheGamesPlacementsHoldForAWindowTwiceItsSize) {
  backend.windows.frame = {1, 20, 1, 1};
  backend.system.windows.SetWindowScale(2);
  game::CreateMainWindow();
  int32_t x = 0, y = 0;
  platform::GetWindowSystem().ClientOrigin(game::MainWindow, &x, &y);
  EXPECT_EQ(x, 1920 / 2 - 640 + 1);
  EXPECT_EQ(y, 1080 / 2 - 480 + 20);
  game::ApplyScreenMode(game::ScreenModeKind::FullScreen);
  game::ApplyScreenMode(game::ScreenModeKind::Window);
  platform::GetWindowSystem().ClientOrigin(game::MainWindow, &x, &y);
  EXPECT_EQ(x, (1920 - (1280 + 2)) / 2 + 1);
  EXPECT_EQ(y, (1080 - (960 + 21)) / 2 + 20);
  EXPECT_EQ(backend.windows.Find(game::MainWindow)->width, 1280);
  game::MainWindow = nullptr;
}

TEST(WindowScale, TheLargestThatTheUsableDesktopHoldsNeverBelowOne) {
  struct Case {
    uint32_t wanted;
    int32_t width, height;
    uint32_t scale;
  };
  const Case cases[] = {
      {2, 1920, 1080, 2}, {3, 1920, 1080, 2},  {8, 3840, 2160, 4},
      {4, 2560, 1440, 3}, {2, 1280, 960, 2},   {2, 1279, 1080, 1},
      {2, 1920, 959, 1},  {5, 640, 480, 1},    {2, 320, 200, 1},
      {3, 0, 0, 3},       {3, -1920, 1080, 3}, {3, 1920, 0, 3},
      {0, 1920, 1080, 1}, {0, 0, 0, 1},        {UINT32_MAX, INT32_MAX, INT32_MAX, 3355443},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::system::FittingWindowScale(c.wanted, c.width, c.height), c.scale)
        << c.wanted << " on " << c.width << " x " << c.height;
  }
}

TEST_F(NullBackendTest, TheWindowScaleIsHeldToOneUpToSixtyFour) {
  platform::system::Windows& windows = backend.system.windows;
  EXPECT_EQ(windows.WindowScale(), 1u);
  const uint32_t asked[] = {0, 1, 8, 64, 65, UINT32_MAX};
  const uint32_t held[] = {1, 1, 8, 64, 64, 64};
  for (size_t i = 0; i < std::size(asked); ++i) {
    windows.SetWindowScale(asked[i]);
    EXPECT_EQ(windows.WindowScale(), held[i]) << asked[i];
  }
}

// A window keeps going without its icon: a missing file says nothing, one that is there but
// cannot be used (here a FIFO, which is not waited on) says why in one line.
TEST_F(NullBackendTest, AnIconThatCannotBeUsedSaysWhyAndAMissingOneIsQuiet) {
  const WindowHandle window = platform::GetWindowSystem().CreateWindow("title", Remember, 0, 0);
  const testsupport::TempFolder folder("garden-icon");
  const std::string pipe = folder.PathOf("icon.dds");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {folder.PathOf("missing.dds"), ""},
      {pipe, "garden: cannot load the icon " + pipe + ": not a regular file\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::GetWindowSystem().SetWindowIcon(window, c.path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
  }
}

// The game's input read from the null backend: what the owner set, the cursor over the
// window's client area, a mouse that stops answering while the foreground is elsewhere.
// The desktop it reports, a device whose reset takes the window into its screen form, frames
// counted only while the device is not lost, and message boxes as one line each.
TEST_F(NullBackendTest, GraphicsReportTheDesktopFollowTheDeviceFormAndCountFrames) {
  const WindowHandle window = platform::GetWindowSystem().CreateWindow("title", Remember, 0, 0);
  backend.windows.desktopWidth = 1280;
  backend.windows.desktopHeight = 720;
  backend.graphics.desktopFormat = platform::PixelFormat::R5G6B5;
  platform::GraphicsSystem* system =
      platform::GetGraphicsApi().CreateGraphicsSystem(platform::SDK_VERSION);
  ASSERT_NE(system, nullptr);
  platform::DisplayMode mode;
  ASSERT_EQ(system->GetAdapterDisplayMode(0, mode), platform::RESULT_OK);
  EXPECT_EQ(mode.width, 1280u);
  EXPECT_EQ(mode.height, 720u);
  EXPECT_EQ(mode.refreshRate, 60u);
  EXPECT_EQ(mode.format, platform::PixelFormat::R5G6B5);

  platform::PresentParameters parameters;
  parameters.backBufferWidth = 640;
  parameters.backBufferHeight = 480;
  parameters.backBufferFormat = platform::PixelFormat::X8R8G8B8;
  parameters.windowed = true;
  platform::GraphicsDevice* device = nullptr;
  ASSERT_EQ(system->CreateDevice(0, platform::DeviceKind::Hardware, window, 0, parameters, &device),
            platform::RESULT_OK);
  EXPECT_EQ(backend.windows.Find(window)->form, platform::ScreenForm::Window);
  parameters.backBufferFormat = platform::PixelFormat::R5G6B5;
  parameters.windowed = false;
  device->Reset(parameters);
  EXPECT_EQ(backend.windows.Find(window)->form, platform::ScreenForm::FullScreen);

  device->Present();
  backend.graphics.cooperativeLevel = platform::RESULT_DEVICE_LOST;
  EXPECT_EQ(device->TestCooperativeLevel(), platform::RESULT_DEVICE_LOST);
  EXPECT_EQ(device->Present(), platform::RESULT_DEVICE_LOST);
  EXPECT_EQ(backend.graphics.presentedFrames, 1u);
  device->Release();
  system->Release();

  platform::GetShell().ShowMessageBox("text", "caption");
  platform::GetShell().ShowMessageBox("alone", "");
  platform::GetShell().ShowMessageBox("no caption", nullptr);
  EXPECT_EQ(backend.shell.messageBoxes,
            (std::vector<std::string>{"caption: text", "alone", "no caption"}));
}

// Gone, it leaves no backend behind for a later one to trip over.
TEST(NullBackendLifetime, UninstallsEveryAreaWhenDestroyed) {
  { platform::null::NullBackend backend; }
  EXPECT_DEATH(platform::GetShell(), "no shell backend");
  EXPECT_DEATH(platform::GetWindowSystem(), "no window backend");
  EXPECT_DEATH(platform::GetGraphicsApi(), "no graphics backend");
  EXPECT_DEATH(platform::GetInputApi(), "no input backend");
  EXPECT_DEATH(platform::GetSoundApi(), "no sound backend");
  EXPECT_DEATH(platform::GetMusicApi(), "no music backend");
}

TEST_F(NullBackendTest, TheGameReadsTheKeysButtonsWheelAndCursorItsOwnerSets) {
  platform::WindowSystem& windows = platform::GetWindowSystem();
  game::MainWindow = windows.CreateWindow("title", Remember, 0, 0);
  ASSERT_TRUE(game::InitInput());
  int32_t left = 0, top = 0;
  windows.ClientOrigin(game::MainWindow, &left, &top);
  backend.windows.Find(game::MainWindow)->cursorX = 101;
  backend.windows.Find(game::MainWindow)->cursorY = 60;
  backend.input.keys[platform::KEYCODE_SPACE] = platform::KEY_DOWN;
  backend.input.keys[platform::KEYCODE_LEFT] = platform::KEY_DOWN;
  backend.input.mouseButtons[1] = 1;
  backend.input.wheel = 240;

  game::UpdateInput(left, top);
  EXPECT_EQ(game::InputHeld.mouseX, 50);
  EXPECT_EQ(game::InputHeld.mouseY, 30);
  EXPECT_EQ(game::InputPressed.buttons[0], 1);
  EXPECT_EQ(game::InputHeld.direction, 4);
  EXPECT_EQ(game::InputPressed.mouseRight, 1);
  EXPECT_EQ(game::InputHeld.wheel, 240);
  EXPECT_EQ(backend.input.wheel, 0);  // taken by the read

  backend.input.foreground = false;
  backend.input.wheel = 120;
  game::UpdateInput(left, top);
  EXPECT_EQ(game::InputHeld.mouseRight, 0);
  EXPECT_EQ(game::InputHeld.wheel, 240);
  EXPECT_EQ(game::InputHeld.buttons[0], 1);  // the keyboard is read in the background
  EXPECT_EQ(game::MouseDevice->Acquire(), platform::RESULT_OTHER_HAS_PRIORITY);

  backend.input.foreground = true;
  game::UpdateInput(left, top);  // fails once more, and acquires the mouse again
  EXPECT_EQ(game::InputHeld.mouseRight, 0);
  game::UpdateInput(left, top);
  EXPECT_EQ(game::InputHeld.mouseRight, 1);
  EXPECT_EQ(game::InputPressed.mouseRight, 1);
  EXPECT_EQ(game::InputHeld.wheel, 120);

  game::ReleaseInput();
  windows.DestroyWindow(game::MainWindow);
  game::ResetCoreLayer();
  game::ResetInputLayer();
}

// What every input backend's devices answer, step by step: a format before anything, the
// state only while acquired and only in the format's size, a foreground device lost with the
// foreground and not acquirable until it is back.
TEST_F(NullBackendTest, InputDevicesAnswerAsTheirAcquisitionAndFormatAllow) {
  using namespace platform;
  InputSystem* system = nullptr;
  ASSERT_EQ(GetInputApi().CreateInputSystem(INPUT_VERSION - 1, &system), RESULT_NOT_AVAILABLE);
  ASSERT_EQ(GetInputApi().CreateInputSystem(INPUT_VERSION, &system), RESULT_OK);
  InputDevice* keyboard = nullptr;
  InputDevice* mouse = nullptr;
  ASSERT_EQ(system->CreateDevice(InputDeviceKind::Keyboard, &keyboard), RESULT_OK);
  ASSERT_EQ(system->CreateDevice(InputDeviceKind::Mouse, &mouse), RESULT_OK);
  uint8_t keys[KEY_STATE_SIZE];
  MouseState state;

  EXPECT_EQ(keyboard->Acquire(), RESULT_INVALID_PARAMETER);  // no format yet
  EXPECT_EQ(keyboard->SetDataFormat(InputDataFormat::Mouse), RESULT_INVALID_PARAMETER);
  EXPECT_EQ(keyboard->SetDataFormat(InputDataFormat::Keyboard), RESULT_OK);
  EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, INPUT_NONEXCLUSIVE | INPUT_BACKGROUND),
            RESULT_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), RESULT_NOT_ACQUIRED);
  EXPECT_EQ(keyboard->Acquire(), RESULT_OK);
  EXPECT_EQ(keyboard->Acquire(), RESULT_ALREADY_ACQUIRED);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys - 1, keys), RESULT_INVALID_PARAMETER);
  backend.input.keys[KEYCODE_Z] = KEY_DOWN;
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), RESULT_OK);
  EXPECT_EQ(keys[KEYCODE_Z], KEY_DOWN);
  EXPECT_EQ(keyboard->Unacquire(), RESULT_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), RESULT_NOT_ACQUIRED);

  EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Keyboard), RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->SetDataFormat(InputDataFormat::Mouse), RESULT_OK);
  EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, INPUT_NONEXCLUSIVE | INPUT_FOREGROUND), RESULT_OK);
  PropertyDword axisMode;
  axisMode.data = AXIS_MODE_RELATIVE;
  EXPECT_EQ(mouse->SetProperty(InputProperty::AxisMode, axisMode), RESULT_OK);
  axisMode.size = 16;
  EXPECT_EQ(mouse->SetProperty(InputProperty::AxisMode, axisMode), RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->Acquire(), RESULT_OK);
  EXPECT_EQ(mouse->GetDeviceState(sizeof keys, keys), RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), RESULT_OK);
  backend.input.foreground = false;
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), RESULT_INPUT_LOST);
  EXPECT_EQ(mouse->Acquire(), RESULT_OTHER_HAS_PRIORITY);
  EXPECT_EQ(keyboard->Acquire(), RESULT_OK);  // the background keyboard does not care
  backend.input.foreground = true;
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), RESULT_NOT_ACQUIRED);
  EXPECT_EQ(mouse->Acquire(), RESULT_OK);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), RESULT_OK);

  keyboard->Release();
  mouse->Release();
  system->Release();
}

// Whatever bytes the owner writes, a key reads as down by its KEY_DOWN bit and a button by
// any bit, each as 0x80 or 0, as on a real system.
TEST_F(NullBackendTest, InputDevicesReadTheOwnersBytesAsDownOrUp) {
  using namespace platform;
  InputSystem* system = nullptr;
  ASSERT_EQ(GetInputApi().CreateInputSystem(INPUT_VERSION, &system), RESULT_OK);
  InputDevice* keyboard = nullptr;
  InputDevice* mouse = nullptr;
  ASSERT_EQ(system->CreateDevice(InputDeviceKind::Keyboard, &keyboard), RESULT_OK);
  ASSERT_EQ(system->CreateDevice(InputDeviceKind::Mouse, &mouse), RESULT_OK);
  keyboard->SetDataFormat(InputDataFormat::Keyboard);
  mouse->SetDataFormat(InputDataFormat::Mouse);
  ASSERT_EQ(keyboard->Acquire(), RESULT_OK);
  ASSERT_EQ(mouse->Acquire(), RESULT_OK);
  backend.input.keys[KEYCODE_A] = KEY_DOWN;
  backend.input.keys[KEYCODE_B] = 0xFF;
  backend.input.keys[KEYCODE_C] = 0x7F;
  backend.input.mouseButtons[0] = 1;
  backend.input.mouseButtons[2] = 0xFF;

  uint8_t keys[KEY_STATE_SIZE];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), RESULT_OK);
  EXPECT_EQ(keys[KEYCODE_A], KEY_DOWN);
  EXPECT_EQ(keys[KEYCODE_B], KEY_DOWN);
  EXPECT_EQ(keys[KEYCODE_C], 0);
  MouseState state;
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), RESULT_OK);
  const uint8_t expected[MOUSE_BUTTON_COUNT] = {0x80, 0, 0x80, 0, 0, 0, 0, 0};
  for (uint32_t b = 0; b < MOUSE_BUTTON_COUNT; ++b) EXPECT_EQ(state.buttons[b], expected[b]) << b;

  keyboard->Release();
  mouse->Release();
  system->Release();
}

// The game started on the null backend in a folder without the atlas: the missing file is
// reported on standard error and the game runs on, drawing into memory.
TEST_F(NullBackendTest, RunsTheGameHeadlessWithItsOwnClockAndQueue) {
  const testsupport::TempFolder scratch("garden-null-backend");
  const testsupport::InFolder inScratch(scratch.Path());

  ASSERT_TRUE(game::StartUp());
  EXPECT_EQ(backend.shell.messageBoxes, std::vector<std::string>{"files/system.dds"});
  EXPECT_EQ(game::TextureSlots[0].texture, nullptr);

  // Seventeen milliseconds a pass make a tick due on almost every pass; after ten frames, Esc.
  backend.shell.queue.push_back({game::MainWindow, MessageKind::ActivateApp, 1, 0});
  bool escaped = false;
  backend.shell.onPeek = [this, &escaped] {
    backend.shell.now += 17;
    if (backend.graphics.presentedFrames == 10 && !escaped) {
      backend.shell.queue.push_back({game::MainWindow, MessageKind::KeyDown, game::KEY_ESCAPE, 0});
      escaped = true;
    }
  };
  EXPECT_EQ(game::RunMainLoop(game::RunTick, [](float) {}), 0);
  EXPECT_EQ(backend.graphics.presentedFrames, 10u);

  // Without the atlas every sprite is drawn untextured in its tint: the soil tiles cover the
  // field, so no pixel of it is left black.
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
  ASSERT_EQ(width, 640u);
  ASSERT_EQ(height, 480u);
  EXPECT_NE(pixels[240 * 640 + 100] & 0xFFFFFFu, 0u);

  game::ShutDown();
  game::AppActive = false;
}

struct BadAtlas {
  const char* name;
  void (*make)(const std::filesystem::path& atlas);  // what lies at files/system.dds
  const char* reason;
};

const BadAtlas BAD_ATLASES[] = {
    {"Missing", [](const std::filesystem::path&) {}, "missing"},
    {"AFolder",
     [](const std::filesystem::path& atlas) { std::filesystem::create_directory(atlas); },
     "cannot read it: Is a directory"},
    {"NotADdsFile",
     [](const std::filesystem::path& atlas) {
       std::ofstream(atlas, std::ios::binary) << std::string(200, 'x');
     },
     "not a DDS file"},
    {"CutShort",
     [](const std::filesystem::path& atlas) { std::ofstream(atlas, std::ios::binary) << "DDS "; },
     "file shorter than a DDS header"},
};

class NullBackendAtlas : public ::testing::TestWithParam<BadAtlas> {};

// An atlas that cannot be used keeps its box naming the file alone, and standard error gets
// one line more: the path tried and why it failed.
TEST_P(NullBackendAtlas, TheBoxNamesTheFileAndOneLineSaysWhy) {
  const BadAtlas& c = GetParam();
  const testsupport::TempFolder scratch("garden-null-atlas");
  const testsupport::InFolder inScratch(scratch.Path());
  std::filesystem::create_directory("files");
  c.make("files/system.dds");
  platform::null::NullBackend backend;
  ::testing::internal::CaptureStderr();
  const bool started = game::StartUp();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  EXPECT_EQ(backend.shell.messageBoxes, std::vector<std::string>{"files/system.dds"});
  EXPECT_EQ(errors, std::string("garden: cannot load the texture files/system.dds: ") + c.reason +
                        "\nfiles/system.dds\n");
  game::ShutDown();
}

INSTANTIATE_TEST_SUITE_P(Table, NullBackendAtlas, ::testing::ValuesIn(BAD_ATLASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
