// The input system over a host that reports what happens as it happens, as a backend driven
// by events does: presses between reads, wheel turns, lost foregrounds.
#include "platform/system/input.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/null/null_backend.h"

namespace {

namespace p = platform;
using p::InputDevice;
using p::InputDeviceKind;
using p::WindowHandle;

class EventHost final : public p::host::InputHost {
 public:
  bool KeyDown(uint8_t code) const override { return keys[code]; }
  bool ButtonDown(uint32_t button) const override { return buttons[button]; }
  bool HasForeground(WindowHandle window) const override { return window == foreground; }
  int32_t TakeHeldWheel() override { return std::exchange(heldWheel, 0); }

  void Key(uint8_t code, bool down) {
    keys[code] = down;
    if (down) listener()->KeyWentDown(code);
  }
  void Button(uint32_t button, bool down) {
    if (button < p::MOUSE_BUTTON_COUNT) buttons[button] = down;
    if (down) listener()->ButtonWentDown(button);
  }
  void Wheel(int32_t z) { listener()->WheelMoved(z); }
  // The foreground moves to `to`, and the host reports the loss.
  void MoveForeground(WindowHandle to) {
    foreground = to;
    listener()->ForegroundLost();
  }
  bool Listened() const { return listener() != nullptr; }

  bool keys[p::KEY_STATE_SIZE] = {};
  bool buttons[p::MOUSE_BUTTON_COUNT] = {};
  WindowHandle foreground = nullptr;
  int32_t heldWheel = 0;
};

constexpr uint32_t FOREGROUND = p::INPUT_NONEXCLUSIVE | p::INPUT_FOREGROUND;
constexpr uint32_t BACKGROUND = p::INPUT_NONEXCLUSIVE | p::INPUT_BACKGROUND;

class HostInputTest : public ::testing::Test {
 protected:
  HostInputTest() {
    backend_.windows.frame = {4, 30, 4, 4};  // the game window's client area at (104, 80)
    window_ = windows_.CreateWindow("game", Ignore, 100, 50);
    other_ = windows_.CreateWindow("other", Ignore, 0, 0);
    host_.foreground = window_;
    EXPECT_EQ(api_.CreateInputSystem(p::INPUT_VERSION, &system_), p::RESULT_OK);
  }
  ~HostInputTest() override {
    for (InputDevice* device : devices_) device->Release();
    system_->Release();
  }

  // A device with its format and level set, acquired.
  InputDevice* Acquired(InputDeviceKind kind, uint32_t level, WindowHandle window) {
    InputDevice* device = nullptr;
    EXPECT_EQ(system_->CreateDevice(kind, &device), p::RESULT_OK);
    devices_.push_back(device);
    device->SetDataFormat(kind == InputDeviceKind::Keyboard ? p::InputDataFormat::Keyboard
                                                            : p::InputDataFormat::Mouse);
    device->SetCooperativeLevel(window, level);
    EXPECT_EQ(device->Acquire(), p::RESULT_OK);
    return device;
  }
  InputDevice* Keyboard() { return Acquired(InputDeviceKind::Keyboard, BACKGROUND, window_); }
  InputDevice* Mouse() { return Acquired(InputDeviceKind::Mouse, FOREGROUND, window_); }

  static std::array<uint8_t, p::KEY_STATE_SIZE> ReadKeys(InputDevice* keyboard) {
    std::array<uint8_t, p::KEY_STATE_SIZE> keys;
    keys.fill(0xEE);
    EXPECT_EQ(keyboard->GetDeviceState(p::KEY_STATE_SIZE, keys.data()), p::RESULT_OK);
    return keys;
  }
  static p::MouseState ReadMouse(InputDevice* mouse) {
    p::MouseState state;
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), p::RESULT_OK);
    return state;
  }
  // The codes of the keys down, or the numbers of the buttons down.
  static std::vector<uint32_t> Down(const uint8_t* bytes, uint32_t count) {
    std::vector<uint32_t> down;
    for (uint32_t i = 0; i < count; ++i) {
      if (bytes[i] != 0) down.push_back(i);
      if (bytes[i] != 0 && bytes[i] != 0x80) ADD_FAILURE() << "byte " << i << ": " << +bytes[i];
    }
    return down;
  }
  static std::vector<uint32_t> KeysDown(InputDevice* keyboard) {
    return Down(ReadKeys(keyboard).data(), p::KEY_STATE_SIZE);
  }
  static std::vector<uint32_t> ButtonsDown(InputDevice* mouse) {
    return Down(ReadMouse(mouse).buttons, p::MOUSE_BUTTON_COUNT);
  }

  static void Ignore(const p::Message&) {}

  p::null::NullBackend backend_;
  p::WindowSystem& windows_ = backend_.system.windows;
  EventHost host_;
  p::system::Input api_{host_, windows_};
  WindowHandle window_ = nullptr;
  WindowHandle other_ = nullptr;
  p::InputSystem* system_ = nullptr;
  std::vector<InputDevice*> devices_;
};

using Codes = std::vector<uint32_t>;

// A press as short as a few milliseconds falls between two reads of a tick; it still reads
// as down once. A key still held reads as down on every read.
TEST_F(HostInputTest, APressBetweenTwoReadsReadsAsDownOnceAndAHeldOneUntilReleased) {
  InputDevice* keyboard = Keyboard();
  InputDevice* mouse = Mouse();
  host_.Key(p::KEYCODE_SPACE, true);
  host_.Key(p::KEYCODE_SPACE, false);
  host_.Key(p::KEYCODE_LEFT, true);
  host_.Button(1, true);
  host_.Button(1, false);
  host_.Button(4, true);
  EXPECT_EQ(KeysDown(keyboard), (Codes{p::KEYCODE_SPACE, p::KEYCODE_LEFT}));
  EXPECT_EQ(ButtonsDown(mouse), (Codes{1, 4}));
  EXPECT_EQ(KeysDown(keyboard), Codes{p::KEYCODE_LEFT});
  EXPECT_EQ(ButtonsDown(mouse), Codes{4});
  host_.Key(p::KEYCODE_LEFT, false);
  host_.Button(4, false);
  EXPECT_EQ(KeysDown(keyboard), Codes{});
  EXPECT_EQ(ButtonsDown(mouse), Codes{});
}

// A key's press is no button's and a button's no key's, though both index from 0; buttons
// beyond the mouse state's eight are dropped.
TEST_F(HostInputTest, PressesReachOnlyTheDevicesOfTheirKind) {
  InputDevice* keyboard = Keyboard();
  InputDevice* mouse = Mouse();
  host_.Key(p::KEYCODE_ESCAPE, true);
  host_.Key(p::KEYCODE_ESCAPE, false);
  host_.Button(0, true);
  host_.Button(0, false);
  host_.Button(UINT32_MAX, true);
  EXPECT_EQ(KeysDown(keyboard), Codes{p::KEYCODE_ESCAPE});
  EXPECT_EQ(ButtonsDown(mouse), Codes{0});
}

// Until acquired a device hears nothing, and acquiring anew forgets what it heard before;
// acquiring again while acquired changes nothing.
TEST_F(HostInputTest, AcquiringForgetsEarlierPressesAndTurnsAndAcquiringTwiceDoesNot) {
  InputDevice* mouse = nullptr;
  ASSERT_EQ(system_->CreateDevice(InputDeviceKind::Mouse, &mouse), p::RESULT_OK);
  devices_.push_back(mouse);
  mouse->SetDataFormat(p::InputDataFormat::Mouse);
  host_.Button(0, true);
  host_.Button(0, false);
  host_.Wheel(p::WHEEL_NOTCH);
  ASSERT_EQ(mouse->Acquire(), p::RESULT_OK);
  EXPECT_EQ(ButtonsDown(mouse), Codes{});

  host_.Button(0, true);
  host_.Button(0, false);
  host_.Wheel(p::WHEEL_NOTCH);
  ASSERT_EQ(mouse->Unacquire(), p::RESULT_OK);
  ASSERT_EQ(mouse->Acquire(), p::RESULT_OK);
  p::MouseState state = ReadMouse(mouse);
  EXPECT_EQ(state.z, 0);
  EXPECT_EQ(state.buttons[0], 0);

  host_.Button(0, true);
  host_.Button(0, false);
  host_.Wheel(p::WHEEL_NOTCH);
  ASSERT_EQ(mouse->Acquire(), p::RESULT_ALREADY_ACQUIRED);
  state = ReadMouse(mouse);
  EXPECT_EQ(state.z, p::WHEEL_NOTCH);
  EXPECT_EQ(state.buttons[0], 0x80);
}

// A read reports the turns since the one before and what the host held back, summed without
// overflowing.
TEST_F(HostInputTest, WheelTurnsAddUpWithWhatTheHostHeldAndStopAtTheLimits) {
  struct Case {
    std::initializer_list<int32_t> turns;
    int32_t held;
    int32_t z;
  };
  const Case cases[] = {
      {{120, 240}, 0, 360},
      {{}, 360, 360},
      {{-120}, 240, 120},
      {{INT32_MAX, 1}, 0, INT32_MAX},
      {{INT32_MIN, -120}, 0, INT32_MIN},
      {{INT32_MAX}, INT32_MAX, INT32_MAX},
      {{INT32_MIN}, INT32_MIN, INT32_MIN},
  };
  InputDevice* mouse = Mouse();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.held << ", z " << c.z);
    for (int32_t z : c.turns) host_.Wheel(z);
    host_.heldWheel = c.held;
    EXPECT_EQ(ReadMouse(mouse).z, c.z);
    EXPECT_EQ(host_.heldWheel, 0);
    EXPECT_EQ(ReadMouse(mouse).z, 0);
  }
}

// When the host reports a lost foreground, the foreground devices of windows without it are
// taken at once, not only when they next read; the others keep theirs.
TEST_F(HostInputTest, ALostForegroundTakesTheForegroundDevicesOfWindowsWithoutIt) {
  host_.foreground = other_;
  InputDevice* otherMouse = Acquired(InputDeviceKind::Mouse, FOREGROUND, other_);
  host_.foreground = window_;
  InputDevice* mouse = Mouse();
  InputDevice* keyboard = Keyboard();
  p::MouseState state;

  host_.MoveForeground(other_);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), p::RESULT_NOT_ACQUIRED);
  EXPECT_EQ(otherMouse->GetDeviceState(sizeof state, &state), p::RESULT_OK);
  host_.Key(p::KEYCODE_UP, true);
  EXPECT_EQ(KeysDown(keyboard), Codes{p::KEYCODE_UP});

  host_.Button(0, true);
  host_.Button(0, false);
  host_.foreground = window_;
  ASSERT_EQ(mouse->Acquire(), p::RESULT_OK);
  EXPECT_EQ(ButtonsDown(mouse), Codes{});
}

// A released device hears no more, and the others go on hearing.
TEST_F(HostInputTest, AReleasedDeviceIsNoLongerTold) {
  InputDevice* first = Mouse();
  InputDevice* second = Mouse();
  std::erase(devices_, first);
  first->Release();
  host_.Button(2, true);
  host_.Wheel(p::WHEEL_NOTCH);
  EXPECT_EQ(ReadMouse(second).z, p::WHEEL_NOTCH);
}

TEST(HostInput, ListensToItsHostWhileItLives) {
  p::null::NullBackend backend;
  EventHost host;
  {
    p::system::Input api(host, backend.system.windows);
    EXPECT_TRUE(host.Listened());
  }
  EXPECT_FALSE(host.Listened());
}

// The client origin plus the cursor, wrapping as the game's subtraction of the origin does,
// so that the cursor comes back however far out it is.
TEST_F(HostInputTest, TheCursorIsTheClientOriginPlusTheBackBufferCursor) {
  struct Case {
    int32_t cursorX, cursorY, x, y;
  };
  const Case cases[] = {
      {10, 20, 114, 100},
      {-30, 700, 74, 780},
      {INT32_MAX, INT32_MIN, INT32_MIN + 103, INT32_MIN + 80},
      {INT32_MIN, INT32_MAX, INT32_MIN + 104, INT32_MIN + 79},
  };
  for (const Case& c : cases) {
    backend_.windows.Find(window_)->cursorX = c.cursorX;
    backend_.windows.Find(window_)->cursorY = c.cursorY;
    int32_t x = 0, y = 0;
    api_.CursorPosition(window_, &x, &y);
    EXPECT_EQ(x, c.x) << c.cursorX;
    EXPECT_EQ(y, c.y) << c.cursorY;
  }
}

}  // namespace
