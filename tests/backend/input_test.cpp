// The game's input read through the SDL backend: key, button, wheel and focus events pushed
// into SDL's queue the way the video driver pushes real ones, drained by the shell's pump as
// the main loop drains them, and read into the game's records.
#include "platform/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "core/shell_state.h"
#include "input/input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "settle.h"

namespace {

namespace p = platform;
using p::sdl::KeyCodeOfScancode;

TEST(SdlKeyCodes, ScancodesMapToTheirKeyCodesAndKeysWithoutOneToZero) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_9, 0x0A},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_F, 0x21},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_C, 0x2E},
      {SDL_SCANCODE_V, 0x2F},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_KP_7, 0x47},
      {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_RALT, 0xB8},
      {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},
      {SDL_SCANCODE_RIGHT, 0xCD},
      {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_DELETE, 0xD3},
      {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_F24, 0},
      {SDL_SCANCODE_MODE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeOfScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
  }
}

// Two keys with one code would read as one; only the ISO key beside Return shares the
// backslash key's place.
TEST(SdlKeyCodes, NoTwoKeysShareACode) {
  std::map<uint8_t, SDL_Scancode> owner;
  int mapped = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    const uint8_t code = KeyCodeOfScancode(scancode);
    if (code == 0 || scancode == SDL_SCANCODE_NONUSHASH) continue;
    ++mapped;
    const auto [at, fresh] = owner.emplace(code, scancode);
    EXPECT_TRUE(fresh) << SDL_GetScancodeName(scancode) << " and "
                       << SDL_GetScancodeName(at->second);
  }
  EXPECT_GT(mapped, 120);
}

void IgnoreMessages(const p::Message& message) {
  p::GetWindowSystem().DefaultWindowProcedure(message);
}

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable());
    game::MainWindow = p::GetWindowSystem().CreateWindow("input test", IgnoreMessages, 0, 0);
    ASSERT_NE(game::MainWindow, nullptr);
    windowId_ = SDL_GetWindowID(p::sdl::SdlWindowOf(game::MainWindow));
    ASSERT_TRUE(game::InitInput());
    Tick();
  }
  void TearDown() override {
    game::ReleaseInput();
    p::GetWindowSystem().DestroyWindow(game::MainWindow);
    game::ResetCoreLayer();
    game::ResetInputLayer();
  }

  // The main loop's pass: every waiting message served, then a tick's read.
  void Tick() {
    p::Message message;
    while (p::GetShell().PeekMessage(message)) {
      if (message.kind != p::MessageKind::Quit) p::GetShell().DispatchMessage(message);
    }
    int32_t left = 0, top = 0;
    p::GetWindowSystem().ClientOrigin(game::MainWindow, &left, &top);
    game::UpdateInput(left, top);
  }

  void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushButton(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId_;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushWheel(int32_t y, bool flipped) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId_;
    event.wheel.y = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId_;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  p::sdl::SdlBackend backend_;
  uint32_t windowId_ = 0;
};

TEST_F(SdlInputTest, PushedKeysReachTheHeldAndPressedRecords) {
  struct Case {
    const char* name;
    std::initializer_list<SDL_Scancode> keys;
    uint8_t direction;
    int button;  // -1: none
  };
  const Case cases[] = {
      {"up", {SDL_SCANCODE_UP}, 8, -1},
      {"down and right", {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, 3, -1},
      {"space", {SDL_SCANCODE_SPACE}, 5, 0},
      {"return and z", {SDL_SCANCODE_RETURN, SDL_SCANCODE_Z}, 5, 0},
      {"x", {SDL_SCANCODE_X}, 5, 1},
      {"f", {SDL_SCANCODE_F}, 5, 7},
      {"keypad enter and 8", {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_8}, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (SDL_Scancode key : c.keys) PushKey(key, true);
    Tick();
    EXPECT_EQ(game::InputHeld.direction, c.direction);
    EXPECT_EQ(game::InputPressed.direction, c.direction);
    for (int i = 0; i < game::INPUT_BUTTON_COUNT; ++i) {
      EXPECT_EQ(game::InputHeld.buttons[i], i == c.button ? 1 : 0) << "button " << i + 1;
      EXPECT_EQ(game::InputPressed.buttons[i], i == c.button ? 1 : 0) << "button " << i + 1;
    }
    Tick();  // still held: nothing new
    EXPECT_EQ(game::InputHeld.direction, c.direction);
    EXPECT_EQ(game::InputPressed.direction, 5);
    for (SDL_Scancode key : c.keys) PushKey(key, false);
    Tick();
    EXPECT_EQ(game::InputHeld.direction, 5);
    for (int i = 0; i < game::INPUT_BUTTON_COUNT; ++i) EXPECT_EQ(game::InputHeld.buttons[i], 0);
  }
}

TEST_F(SdlInputTest, PushedButtonsReachTheHeldRecordAndClickOnce) {
  PushButton(SDL_BUTTON_LEFT, true);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 1);
  EXPECT_EQ(game::InputPressed.mouseLeft, 1);
  EXPECT_EQ(game::InputHeld.mouseRight, 0);
  PushButton(SDL_BUTTON_RIGHT, true);
  PushButton(SDL_BUTTON_MIDDLE, true);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 1);
  EXPECT_EQ(game::InputPressed.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.mouseRight, 1);
  EXPECT_EQ(game::InputPressed.mouseRight, 1);
  PushButton(SDL_BUTTON_LEFT, false);
  PushButton(SDL_BUTTON_RIGHT, false);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.mouseRight, 0);
}

// Down and up again before the tick reads: a tap, which still counts once.
TEST_F(SdlInputTest, ATapBetweenTwoReadsCountsAsOnePress) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  PushKey(SDL_SCANCODE_SPACE, true);
  PushKey(SDL_SCANCODE_SPACE, false);
  Tick();
  EXPECT_EQ(game::InputPressed.mouseLeft, 1);
  EXPECT_EQ(game::InputPressed.buttons[0], 1);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.buttons[0], 0);
}

// The pump drains the queue before the tick reads the mouse; the watch has counted the
// notches by then. Each read reports the movement since the one before.
TEST_F(SdlInputTest, WheelNotchesSurviveThePumpAndAreReadOnce) {
  PushWheel(2, false);
  PushWheel(1, false);
  Tick();
  EXPECT_EQ(game::InputHeld.wheel, 3 * p::WHEEL_NOTCH);
  Tick();
  EXPECT_EQ(game::InputHeld.wheel, 0);
  PushWheel(-1, true);  // a flipped wheel's -1 is a notch away from the user
  Tick();
  EXPECT_EQ(game::InputHeld.wheel, p::WHEEL_NOTCH);
}

// The mouse answers only while the window has the foreground; the keyboard always does.
// Back in the foreground, the tick after the re-acquisition clicks again.
TEST_F(SdlInputTest, WithoutTheForegroundTheMouseReadsNothingAndTheKeyboardStillDoes) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushWheel(1, false);
  Tick();
  ASSERT_EQ(game::InputHeld.mouseLeft, 1);
  PushFocus(false);
  PushKey(SDL_SCANCODE_UP, true);
  PushWheel(5, false);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.wheel, p::WHEEL_NOTCH);
  EXPECT_EQ(game::InputHeld.direction, 8);
  EXPECT_EQ(game::MouseDevice->Acquire(), p::RESULT_OTHER_HAS_PRIORITY);

  PushFocus(true);
  Tick();  // the failed read re-acquires
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 1);
  EXPECT_EQ(game::InputPressed.mouseLeft, 1);
  EXPECT_EQ(game::InputHeld.wheel, 0);  // what turned in the background is not counted
}

// A tap the device saw before it lost the foreground is not reported once it is back.
TEST_F(SdlInputTest, ATapBeforeTheForegroundWasLostIsForgottenOnReacquiring) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  PushFocus(false);
  Tick();
  PushFocus(true);
  Tick();
  Tick();
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputPressed.mouseLeft, 0);
}

// The mouse state's bytes: left, right, middle, back, forward; a device reads only while
// acquired, in its format's size.
TEST_F(SdlInputTest, TheMouseDeviceReportsFiveButtonsInItsOwnOrderOnlyWhileAcquired) {
  p::MouseState state;
  ASSERT_EQ(game::MouseDevice->GetDeviceState(sizeof state, &state), p::RESULT_OK);
  for (uint8_t button : {SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2}) PushButton(button, true);
  Tick();
  ASSERT_EQ(game::MouseDevice->GetDeviceState(sizeof state, &state), p::RESULT_OK);
  const uint8_t expected[p::MOUSE_BUTTON_COUNT] = {0, 0, 0x80, 0x80, 0x80, 0, 0, 0};
  for (uint32_t b = 0; b < p::MOUSE_BUTTON_COUNT; ++b)
    EXPECT_EQ(state.buttons[b], expected[b]) << "byte " << b;
  EXPECT_EQ(game::InputHeld.mouseLeft, 0);
  EXPECT_EQ(game::InputHeld.mouseRight, 0);

  uint8_t keys[p::KEY_STATE_SIZE];
  EXPECT_EQ(game::MouseDevice->GetDeviceState(sizeof keys, keys), p::RESULT_INVALID_PARAMETER);
  EXPECT_EQ(game::KeyboardDevice->GetDeviceState(sizeof state, &state),
            p::RESULT_INVALID_PARAMETER);
  EXPECT_EQ(game::MouseDevice->Unacquire(), p::RESULT_OK);
  EXPECT_EQ(game::MouseDevice->GetDeviceState(sizeof state, &state), p::RESULT_NOT_ACQUIRED);
  EXPECT_EQ(game::MouseDevice->Acquire(), p::RESULT_OK);
  EXPECT_EQ(game::MouseDevice->Acquire(), p::RESULT_ALREADY_ACQUIRED);
  EXPECT_EQ(game::KeyboardDevice->Unacquire(), p::RESULT_OK);
  EXPECT_EQ(game::KeyboardDevice->GetDeviceState(sizeof keys, keys), p::RESULT_NOT_ACQUIRED);
}

// Before its format is set a device cannot be acquired, and a format must fit its kind.
TEST_F(SdlInputTest, ADeviceNeedsAFormatOfItsKindBeforeItCanBeAcquired) {
  p::InputDevice* mouse = nullptr;
  ASSERT_EQ(game::InputObject->CreateDevice(p::InputDeviceKind::Mouse, &mouse), p::RESULT_OK);
  EXPECT_EQ(mouse->Acquire(), p::RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->SetDataFormat(p::InputDataFormat::Keyboard), p::RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->SetDataFormat(p::InputDataFormat::Mouse), p::RESULT_OK);
  p::PropertyDword axisMode;
  axisMode.size = 16;
  EXPECT_EQ(mouse->SetProperty(p::InputProperty::AxisMode, axisMode), p::RESULT_INVALID_PARAMETER);
  EXPECT_EQ(mouse->Acquire(), p::RESULT_OK);  // a background device: no window needed
  mouse->Release();
  p::InputSystem* system = nullptr;
  EXPECT_EQ(p::GetInputApi().CreateInputSystem(p::INPUT_VERSION + 1, &system),
            p::RESULT_NOT_AVAILABLE);
  EXPECT_EQ(system, nullptr);
}

TEST_F(SdlInputTest, TheCursorOverTheClientAreaIsHalvedIntoLogicalPixels) {
  SDL_Window* window = p::sdl::SdlWindowOf(game::MainWindow);
  SDL_WarpMouseInWindow(window, 101, 61);
  ASSERT_TRUE(backend_test::Settle([] {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return x == 101 && y == 61;
  }));
  Tick();
  EXPECT_EQ(game::InputHeld.mouseX, 50);
  EXPECT_EQ(game::InputHeld.mouseY, 30);
  int32_t screenX = 0, screenY = 0, left = 0, top = 0;
  p::GetInputApi().CursorPosition(game::MainWindow, &screenX, &screenY);
  p::GetWindowSystem().ClientOrigin(game::MainWindow, &left, &top);
  EXPECT_EQ(screenX - left, 101);
  EXPECT_EQ(screenY - top, 61);
}

}  // namespace
