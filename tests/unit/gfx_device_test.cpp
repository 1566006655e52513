/*
 * Runs graphics start-up, the lost-device query, the frame calls and the lighting switch against a
 * fake that logs platform calls as text lines, then compares that log with an exact expected
 * sequence. Failures and display modes are injected into the fake before the call under test,
 * because start-up reads them as it goes. InitGraphics leaves its results in globals such as
 * RenderDevice and FrameSprite, which the later calls use and the tests inspect. Tests of a
 * running device call StartUp first and then see just the calls they cause. Parameterised tables
 * cover the device fallback chain, the screen modes, the cooperative levels and the lighting
 * modes.
 */
#include "gfx/device.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gfx_test_support.h"

namespace {

using fakes::RecordingGraphics;
using gfxtest::GfxTest;
using platform::DeviceKind;
using platform::PixelFormat;
using Strings = std::vector<std::string>;

// The tests compare these texts exactly, line break included. A message reaches the log as
// "MessageBox " plus the text, so this one is a single log entry that contains a line break.
constexpr const char* HAL_MESSAGE =
    "HALモードでDIRECT3Dデバイスを作成できません\nREFモードで再試行します";
constexpr const char* DEVICE_MESSAGE = "DIRECT3Dデバイスの作成に失敗しました";
constexpr const char* SPRITE_MESSAGE = "スプライトの作成に失敗しました";

// Everything InitGraphics sets on a fresh device, in order.
const Strings FIXED_STATES = {
    "SetTextureStageState 0 ColorOp 4",
    "SetTextureStageState 0 ColorArg1 2",
    "SetTextureStageState 0 ColorArg2 0",
    "SetTextureStageState 0 MagFilter 1",
    "SetTextureStageState 0 MinFilter 1",
    "SetTextureStageState 0 MipFilter 1",
    "SetTextureStageState 0 AlphaOp 4",
    "SetTextureStageState 0 AlphaArg1 2",
    "SetTextureStageState 0 AlphaArg2 0",
    "SetRenderState ZEnable 1",
    "SetRenderState ZWriteEnable 1",
    "SetViewport 0 0 640 480 0 1",
    "SetRenderState Lighting 1",
    "SetRenderState ShadeMode 2",
    "SetRenderState SpecularEnable 0",
    "SetLight 0",
    "SetMaterial",
    "SetRenderState NormalizeNormals 1",
    "LightEnable 0 1",
    "SetRenderState Lighting 0",
};

// Flattens the parts in the order given, so an expected log can mix literal lines with the shared
// FIXED_STATES block. The parts are copied and stay unchanged.
Strings Concat(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class InitGraphicsTest : public GfxTest {};

// The log is compared as a whole, so an extra, absent or swapped call fails the test. The first
// attempt, 0x40 for hardware vertex processing, succeeds here and therefore no fallback line
// follows it.
TEST_F(InitGraphicsTest, BringsUpTheHardwareDeviceWithItsFixedStatesAndTheBracket) {
  ASSERT_TRUE(game::InitGraphics());

  const Strings expected = Concat({
      {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0", "CreateDevice Hardware 0x40"},
      FIXED_STATES,
      {"CreateFrameBracket device"},
  });
  EXPECT_EQ(graphics.log, expected);
  EXPECT_TRUE(shell.messageBoxes.empty());
  // An ASSERT, because the next lines index element 0 and would read past the end of an empty
  // list.
  ASSERT_EQ(graphics.deviceRequests.size(), 1u);
  EXPECT_EQ(graphics.deviceRequests[0].adapter, 0u);
  EXPECT_EQ(graphics.deviceRequests[0].focusWindow, game::MainWindow);
  // The fake names its objects, so these checks show that each global holds the right kind of
  // object and not merely a non-null pointer.
  EXPECT_EQ(RecordingGraphics::NameOf(game::RenderSystem), "system");
  EXPECT_EQ(RecordingGraphics::NameOf(game::RenderDevice), "device");
  EXPECT_EQ(RecordingGraphics::NameOf(game::FrameSprite), "bracket");
  EXPECT_EQ(graphics.misuses, 0);
}

TEST_F(InitGraphicsTest, InstallsTheMaterialAndTheDirectionalLight) {
  ASSERT_TRUE(game::InitGraphics());

  // Fields not assigned here keep what default construction gives them and still take part in the
  // comparison. The same holds for the light below.
  platform::Material material;
  material.diffuse = {1, 1, 1, 0};
  material.ambient = {0.5f, 0.5f, 0.5f, 0};
  EXPECT_EQ(graphics.material, material);

  platform::Light light;
  light.type = platform::LIGHT_DIRECTIONAL;
  light.diffuse = {1, 1, 1, 0};
  light.ambient = {0.5f, 0.5f, 0.5f, 0};
  light.direction = {0, 0, 1};
  EXPECT_EQ(graphics.light, light);
}

// One injected failure and what start-up must leave behind. The result and hasDevice are separate
// because they can differ: when the bracket fails, InitGraphics returns false although the device
// exists.
struct FailureCase {
  const char* name;
  std::function<void(RecordingGraphics&)> inject;
  bool result;
  Strings log;  // device creation and messages, in the order they happened
  bool hasDevice;
  bool hasBracket;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class InitGraphicsFailureTest : public GfxTest,
                                public ::testing::WithParamInterface<FailureCase> {};

// The log without the fixed states, which the success test covers.
Strings CreationSteps(const Strings& log) {
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // "Set" covers the texture stage, render state, viewport, light and material lines, and
  // "LightEnable" is the one fixed state with another prefix. A new fixed state whose line starts
  // differently would show up in the failure cases until it is filtered here too.
  Strings steps;
  for (const std::string& line : log) {
    if (line.rfind("Set", 0) == 0 || line.rfind("LightEnable", 0) == 0) continue;
    steps.push_back(line);
  }
  return steps;
}

TEST_P(InitGraphicsFailureTest, FallsBackOrFailsWithItsMessagesInOrder) {
  const FailureCase& c = GetParam();
  // The failure has to be in place before InitGraphics, which makes its device attempts within the
  // one call.
  c.inject(graphics);

  EXPECT_EQ(game::InitGraphics(), c.result);

  EXPECT_EQ(CreationSteps(graphics.log), c.log);
  EXPECT_EQ(game::RenderDevice != nullptr, c.hasDevice);
  EXPECT_EQ(game::FrameSprite != nullptr, c.hasBracket);
  EXPECT_EQ(graphics.misuses, 0);
}

// Makes both hardware attempts fail, with hardware and with software vertex processing, and leaves
// the reference device working. It assigns the set and so discards failures added earlier; further
// ones must be inserted after the call.
const auto FailHal = [](RecordingGraphics& g) {
  g.failingDevices = {{DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING},
                      {DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING}};
};

// The cases fail at successively later points of start-up: the system, the display mode, the first
// hardware attempt, both hardware attempts, the reference device too, and last the bracket. The
// first two end without a message box. Losing hardware devices altogether still counts as success
// if the reference device can be created, but the user is told before that attempt.
INSTANTIATE_TEST_SUITE_P(
    Paths, InitGraphicsFailureTest,
    ::testing::Values(
        FailureCase{"NoGraphicsSystem",
                    [](RecordingGraphics& g) { g.noSystem = true; },
                    false,
                    {"CreateGraphicsSystem 220"},
                    false,
                    false},
        FailureCase{"DisplayModeUnreadable",
                    [](RecordingGraphics& g) { g.displayModeResult = platform::RESULT_FAIL; },
                    false,
                    {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0"},
                    false,
                    false},
        FailureCase{
            "NoHardwareVertexProcessing",
            [](RecordingGraphics& g) {
              // Just the 0x40 attempt fails, so the hardware device is made on the second try with
              // 0x20, software vertex processing. No message is expected, since the HAL message
              // comes after both hardware attempts have failed.
              g.failingDevices = {
                  {DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING}};
            },
            true,
            {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0", "CreateDevice Hardware 0x40",
             "CreateDevice Hardware 0x20", "CreateFrameBracket device"},
            true,
            true},
        FailureCase{
            "NoHardwareDevice",
            FailHal,
            true,
            {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0", "CreateDevice Hardware 0x40",
             "CreateDevice Hardware 0x20", std::string("MessageBox ") + HAL_MESSAGE,
             "CreateDevice Reference 0x20", "CreateFrameBracket device"},
            true,
            true},
        FailureCase{
            "NoDeviceAtAll",
            [](RecordingGraphics& g) {
              // Must come before the insert, because FailHal replaces the whole set and would drop
              // the reference entry.
              FailHal(g);
              g.failingDevices.insert(
                  {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING});
            },
            false,
            {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0", "CreateDevice Hardware 0x40",
             "CreateDevice Hardware 0x20", std::string("MessageBox ") + HAL_MESSAGE,
             "CreateDevice Reference 0x20", std::string("MessageBox ") + DEVICE_MESSAGE},
            false,
            false},
        FailureCase{
            "NoBracket",
            [](RecordingGraphics& g) { g.failBracket = true; },
            false,
            {"CreateGraphicsSystem 220", "GetAdapterDisplayMode 0", "CreateDevice Hardware 0x40",
             "CreateFrameBracket device", std::string("MessageBox ") + SPRITE_MESSAGE},
            true,
            false}),
    gfxtest::CaseName());

// The two device messages take the platform's default title; the bracket's has an empty one.
TEST_F(InitGraphicsTest, DeviceMessagesHaveNoCaptionAndTheBracketMessageAnEmptyOne) {
  FailHal(graphics);
  graphics.failingDevices.insert(
      {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING});
  EXPECT_FALSE(game::InitGraphics());
  ASSERT_EQ(shell.messageBoxes.size(), 2u);
  EXPECT_EQ(shell.messageBoxes[0].text, HAL_MESSAGE);
  EXPECT_FALSE(shell.messageBoxes[0].hasCaption);
  EXPECT_EQ(shell.messageBoxes[1].text, DEVICE_MESSAGE);
  EXPECT_FALSE(shell.messageBoxes[1].hasCaption);

  // Prepares a second start-up within the same test. The message list is emptied so that index 0
  // is the bracket's message, and the device failures are lifted because start-up would otherwise
  // stop before it reaches the bracket.
  game::ResetGraphicsLayer();
  shell.messageBoxes.clear();
  graphics.failingDevices.clear();
  graphics.failBracket = true;
  EXPECT_FALSE(game::InitGraphics());
  ASSERT_EQ(shell.messageBoxes.size(), 1u);
  EXPECT_EQ(shell.messageBoxes[0].text, SPRITE_MESSAGE);
  EXPECT_TRUE(shell.messageBoxes[0].hasCaption);
  EXPECT_EQ(shell.messageBoxes[0].caption, "");
}

// Every attempt of the chain is made with the same present parameters and focus window.
TEST_F(InitGraphicsTest, EveryAttemptUsesTheMainWindowAndTheSameParameters) {
  // With the reference device still working, the chain makes three requests: hardware 0x40,
  // hardware 0x20 and reference 0x20. That is the longest path that ends in success.
  FailHal(graphics);
  ASSERT_TRUE(game::InitGraphics());
  ASSERT_EQ(graphics.deviceRequests.size(), 3u);
  for (const RecordingGraphics::DeviceRequest& request : graphics.deviceRequests) {
    EXPECT_EQ(request.adapter, 0u);
    EXPECT_EQ(request.focusWindow, game::MainWindow);
    EXPECT_EQ(request.parameters, graphics.deviceRequests[0].parameters);
  }
}

// A screen mode and a desktop format going in, and the back buffer format and windowed flag that
// must come out.
struct ModeCase {
  const char* name;
  game::ScreenModeKind screenMode;
  PixelFormat desktop;
  PixelFormat backBuffer;
  bool windowed;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

constexpr game::ScreenModeKind WINDOW = game::ScreenModeKind::Window;
constexpr game::ScreenModeKind FULL_SCREEN = game::ScreenModeKind::FullScreen;

class PresentParametersTest : public GfxTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PresentParametersTest, FollowTheScreenMode) {
  const ModeCase& c = GetParam();
  // Both inputs are set before InitGraphics, which reads the desktop format from the adapter and
  // builds the present parameters from it and the screen mode.
  game::ScreenMode = c.screenMode;
  graphics.displayMode.format = c.desktop;
  ASSERT_TRUE(game::InitGraphics());

  // The size, buffer count, swap effect and depth format are the same in all the cases; only the
  // back buffer format and the windowed flag vary.
  platform::PresentParameters expected;
  expected.backBufferWidth = 640;
  expected.backBufferHeight = 480;
  expected.backBufferFormat = c.backBuffer;
  expected.backBufferCount = 1;
  expected.swapEffect = platform::SwapEffect::Discard;
  expected.windowed = c.windowed;
  expected.enableAutoDepthStencil = true;
  expected.autoDepthStencilFormat = PixelFormat::D16;
  ASSERT_EQ(graphics.deviceRequests.size(), 1u);
  EXPECT_EQ(graphics.deviceRequests[0].parameters, expected);
  // The desktop format is kept as read, even in full screen where the back buffer does not use it.
  // A later reset into a window takes it from here.
  EXPECT_EQ(game::DesktopFormat, c.desktop);
}

// Full screen uses R5G6B5 whatever the desktop has, while a window copies the desktop format. An
// X8R8G8B8 desktop thus gives R5G6B5 in full screen and X8R8G8B8 in a window. The R5G6B5 rows
// alone could not tell the two rules apart.
INSTANTIATE_TEST_SUITE_P(
    Modes, PresentParametersTest,
    ::testing::Values(
        ModeCase{"FullScreenOnX8R8G8B8", FULL_SCREEN, PixelFormat::X8R8G8B8, PixelFormat::R5G6B5,
                 false},
        ModeCase{"FullScreenOnR5G6B5", FULL_SCREEN, PixelFormat::R5G6B5, PixelFormat::R5G6B5,
                 false},
        ModeCase{"WindowOnX8R8G8B8", WINDOW, PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8, true},
        ModeCase{"WindowOnR5G6B5", WINDOW, PixelFormat::R5G6B5, PixelFormat::R5G6B5, true},
        ModeCase{"WindowOnX1R5G5B5", WINDOW, PixelFormat::X1R5G5B5, PixelFormat::X1R5G5B5, true}),
    gfxtest::CaseName());

// A cooperative level, the argument passed to DeviceLost, and the answer expected for that pair.
struct LostCase {
  const char* name;
  platform::Result level;
  bool anyFailure;
  bool lost;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class DeviceLostTest : public GfxTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(DeviceLostTest, AnswersFromTheCooperativeLevel) {
  const LostCase& c = GetParam();
  StartUp();
  graphics.cooperativeLevel = c.level;
  EXPECT_EQ(game::DeviceLost(c.anyFailure), c.lost);
  // One entry means that the level is queried exactly once, whichever form is asked.
  EXPECT_EQ(graphics.log, Strings{"TestCooperativeLevel"});
}

// With true, any level other than RESULT_OK counts as lost. With false, RESULT_DEVICE_LOST alone
// does, so a device that is ready to be reset (RESULT_DEVICE_NOT_RESET) answers true to the first
// form and false to the second.
INSTANTIATE_TEST_SUITE_P(
    Levels, DeviceLostTest,
    ::testing::Values(LostCase{"WorkingAny", platform::RESULT_OK, true, false},
                      LostCase{"WorkingExact", platform::RESULT_OK, false, false},
                      LostCase{"LostAny", platform::RESULT_DEVICE_LOST, true, true},
                      LostCase{"LostExact", platform::RESULT_DEVICE_LOST, false, true},
                      LostCase{"ReadyAny", platform::RESULT_DEVICE_NOT_RESET, true, true},
                      LostCase{"ReadyExact", platform::RESULT_DEVICE_NOT_RESET, false, false},
                      LostCase{"OtherAny", platform::RESULT_INVALID_CALL, true, true},
                      LostCase{"OtherExact", platform::RESULT_INVALID_CALL, false, false}),
    gfxtest::CaseName());

TEST_F(GfxTest, DeviceLostWithoutADeviceIsFalseForBothForms) {
  // The fake would report a lost device if asked, so false shows that the answer comes from the
  // absence of a device.
  graphics.cooperativeLevel = platform::RESULT_DEVICE_LOST;
  EXPECT_FALSE(game::DeviceLost(true));
  EXPECT_FALSE(game::DeviceLost(false));

  graphics.failingDevices = {{DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING},
                             {DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING},
                             {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING}};
  // The same must hold after a start-up that tried the whole chain and failed, not just before any
  // start-up.
  EXPECT_FALSE(game::InitGraphics());
  EXPECT_FALSE(game::DeviceLost(true));
  EXPECT_FALSE(game::DeviceLost(false));
  EXPECT_TRUE(graphics.Calls("TestCooperativeLevel").empty());
}

// As after a start-up whose every device attempt failed: the tick's frame calls do nothing.
TEST_F(GfxTest, FrameCallsWithoutADeviceDoNothing) {
  graphics.failingDevices = {{DeviceKind::Hardware, platform::CREATE_HARDWARE_VERTEX_PROCESSING},
                             {DeviceKind::Hardware, platform::CREATE_SOFTWARE_VERTEX_PROCESSING},
                             {DeviceKind::Reference, platform::CREATE_SOFTWARE_VERTEX_PROCESSING}};
  EXPECT_FALSE(game::InitGraphics());
  ASSERT_EQ(game::RenderDevice, nullptr);
  // The failed start-up has logged its own attempts. They are dropped so that the empty log below
  // speaks for the frame calls alone.
  graphics.log.clear();

  EXPECT_EQ(game::ClearFrame(), platform::RESULT_INVALID_CALL);
  EXPECT_FALSE(game::BeginFrame());
  game::EndFrame();
  EXPECT_EQ(game::PresentFrame(), platform::RESULT_INVALID_CALL);
  EXPECT_TRUE(graphics.log.empty());
  EXPECT_EQ(graphics.misuses, 0);
}

TEST_F(GfxTest, ClearFrameClearsTheTargetOnlyToBlack) {
  StartUp();
  // The logged values are the flags, the colour 0 (black), the depth 1 and the stencil 0.
  EXPECT_EQ(game::ClearFrame(), platform::RESULT_OK);
  // Flags 0x1: the target; the depth value and stencil are passed but not cleared.
  EXPECT_EQ(graphics.log, Strings{"Clear 0x1 0x0 1 0"});
}

// The two pairs overlap and do not nest: the bracket begins before the scene and ends before the
// scene ends. What the bracket issues at its end therefore still falls inside the scene.
TEST_F(GfxTest, FrameBracketsTheSceneAndPresentReturnsThePlatformResult) {
  StartUp();
  EXPECT_TRUE(game::BeginFrame());
  game::EndFrame();
  graphics.presentResult = platform::RESULT_DEVICE_LOST;
  EXPECT_EQ(game::PresentFrame(), platform::RESULT_DEVICE_LOST);
  EXPECT_EQ(graphics.log,
            (Strings{"Begin bracket", "BeginScene", "End bracket", "EndScene", "Present"}));
}

// BeginFrame answers from the result of BeginScene. The bracket line is in the log because the
// bracket is begun before that result is known.
TEST_F(GfxTest, BeginFrameIsFalseWhenTheSceneDoesNotBegin) {
  StartUp();
  graphics.beginSceneResult = platform::RESULT_DEVICE_LOST;
  EXPECT_FALSE(game::BeginFrame());
  EXPECT_EQ(graphics.log, (Strings{"Begin bracket", "BeginScene"}));
}

// A lighting mode and the exact calls it must cause on a device that is already set up.
struct LightingCase {
  const char* name;
  int32_t mode;
  Strings log;
};

void PrintTo(const LightingCase& c, std::ostream* os) { *os << c.name; }

class SetLightingTest : public GfxTest, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(SetLightingTest, SetsWhatTheModeAsks) {
  StartUp();
  game::SetLighting(GetParam().mode);
  EXPECT_EQ(graphics.log, GetParam().log);
}

// Mode 0 repeats the lighting part of start-up: entries 12 to 18 of FIXED_STATES, from "Lighting
// 1" to "LightEnable 0 1", without the closing "Lighting 0", so lighting stays on. The offsets
// count entries, so adding a state before the lighting block shifts the slice. Mode 1 just
// switches lighting on, and the other values tried, negative ones included, switch it off.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetLightingTest,
    ::testing::Values(LightingCase{"Mode0", 0,
                                   Strings(FIXED_STATES.begin() + 12, FIXED_STATES.end() - 1)},
                      LightingCase{"Mode1", 1, {"SetRenderState Lighting 1"}},
                      LightingCase{"Mode2", 2, {"SetRenderState Lighting 0"}},
                      LightingCase{"ModeMinus1", -1, {"SetRenderState Lighting 0"}},
                      LightingCase{"Mode7", 7, {"SetRenderState Lighting 0"}}),
    gfxtest::CaseName());

}  // namespace
