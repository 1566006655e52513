#include "input/input.h"

#include <cstring>

#include "core/handle.h"
#include "core/shell_state.h"
#include "core/wrap.h"

namespace game {

constinit InputLayerState InputLayer;

void ResetInputLayer() { InputLayer = {}; }

namespace {

// The keys of buttons 2-8; button 1 has three.
constexpr uint8_t BUTTON_KEYS[INPUT_BUTTON_COUNT] = {0,
                                                     platform::KEYCODE_X,
                                                     platform::KEYCODE_C,
                                                     platform::KEYCODE_V,
                                                     platform::KEYCODE_A,
                                                     platform::KEYCODE_S,
                                                     platform::KEYCODE_D,
                                                     platform::KEYCODE_F};

// The direction and the buttons of one keyboard state.
void ReadKeys(const uint8_t (&keys)[platform::KEY_STATE_SIZE]) {
  const auto down = [&keys](uint8_t code) { return (keys[code] & platform::KEY_DOWN) != 0; };
  const bool up = down(platform::KEYCODE_UP);
  const bool downKey = down(platform::KEYCODE_DOWN);
  uint8_t direction = DIRECTION_NONE;
  if (up) direction = 8;
  if (downKey) direction = 2;
  if (down(platform::KEYCODE_LEFT)) {
    direction = 4;
    if (up) direction = 7;
    if (downKey) direction = 1;
  }
  if (down(platform::KEYCODE_RIGHT)) {
    direction = 6;
    if (up) direction = 9;
    if (downKey) direction = 3;
  }
  InputHeld.direction = direction;

  if (down(platform::KEYCODE_RETURN) || down(platform::KEYCODE_Z) ||
      down(platform::KEYCODE_SPACE)) {
    InputHeld.buttons[0] = 1;
  }
  for (int32_t i = 1; i < INPUT_BUTTON_COUNT; ++i) {
    if (down(BUTTON_KEYS[i])) InputHeld.buttons[i] = 1;
  }
}

void ReadKeyboard() {
  if (KeyboardDevice == nullptr) return;
  const platform::Result acquired = KeyboardDevice->Acquire();
  // Any other answer: the keyboard sits this tick out and is tried again on the next.
  if (acquired != platform::RESULT_OK && acquired != platform::RESULT_ALREADY_ACQUIRED) return;
  uint8_t keys[platform::KEY_STATE_SIZE] = {};
  if (platform::Failed(KeyboardDevice->GetDeviceState(sizeof keys, keys))) {
    std::memset(keys, 0, sizeof keys);
  }
  ReadKeys(keys);
}

void ReadMouse() {
  InputHeld.mouseLeft = 0;
  InputHeld.mouseRight = 0;
  if (MouseDevice == nullptr) return;
  platform::MouseState state;
  if (platform::Failed(MouseDevice->GetDeviceState(sizeof state, &state))) {
    // Taken away with the foreground: no buttons now, the wheel as it was, and back on a
    // later tick once the window has the foreground again.
    MouseDevice->Acquire();
    return;
  }
  InputHeld.mouseLeft = state.buttons[0] != 0 ? 1 : 0;
  InputHeld.mouseRight = state.buttons[1] != 0 ? 1 : 0;
  InputHeld.wheel = state.z;
}

// Halved into logical pixels, then bounded: the limits are twice the screen, so a cursor
// beyond the client area still reads beyond the screen and the readers check for it.
// A screen position far outside the desktop must not overflow on its way to the clamps.
void ReadCursor(int32_t left, int32_t top) {
  int32_t x = 0, y = 0;
  platform::GetInputApi().CursorPosition(MainWindow, &x, &y);
  InputHeld.mouseX = WrapSub(x, left) / 2;
  InputHeld.mouseY = WrapSub(y, top) / 2;
  if (InputHeld.mouseX < 0) InputHeld.mouseX = 0;
  if (InputHeld.mouseY < 0) InputHeld.mouseY = 0;
  if (InputHeld.mouseX > CURSOR_LIMIT_X) InputHeld.mouseX = CURSOR_LIMIT_X;
  if (InputHeld.mouseY > CURSOR_LIMIT_Y) InputHeld.mouseY = CURSOR_LIMIT_Y;
}

void DetectPresses() {
  if (InputHeld.direction != InputPrevious.direction) InputPressed.direction = InputHeld.direction;
  for (int32_t i = 0; i < INPUT_BUTTON_COUNT; ++i) {
    if (InputPrevious.buttons[i] == 0 && InputHeld.buttons[i] == 1) InputPressed.buttons[i] = 1;
  }
  InputPressed.mouseLeft = InputPrevious.mouseLeft == 0 && InputHeld.mouseLeft == 1 ? 1 : 0;
  InputPressed.mouseRight = InputPrevious.mouseRight == 0 && InputHeld.mouseRight == 1 ? 1 : 0;
}

}  // namespace

bool InitInput() {
  using platform::Failed;
  if (Failed(platform::GetInputApi().CreateInputSystem(platform::INPUT_VERSION, &InputObject))) {
    InputObject = nullptr;
    return false;
  }
  if (Failed(InputObject->CreateDevice(platform::InputDeviceKind::Keyboard, &KeyboardDevice))) {
    KeyboardDevice = nullptr;
    return false;
  }
  if (Failed(KeyboardDevice->SetDataFormat(platform::InputDataFormat::Keyboard))) return false;
  // Readable in the background, so keys act whatever window has the foreground.
  if (Failed(KeyboardDevice->SetCooperativeLevel(
          MainWindow, platform::INPUT_NONEXCLUSIVE | platform::INPUT_BACKGROUND))) {
    return false;
  }
  KeyboardDevice->Acquire();

  // The game goes on without a mouse; what the mouse answers on the way is not looked at.
  if (Failed(InputObject->CreateDevice(platform::InputDeviceKind::Mouse, &MouseDevice))) {
    MouseDevice = nullptr;
    return true;
  }
  MouseDevice->SetDataFormat(platform::InputDataFormat::Mouse);
  MouseDevice->SetCooperativeLevel(MainWindow,
                                   platform::INPUT_NONEXCLUSIVE | platform::INPUT_FOREGROUND);
  platform::PropertyDword axisMode;
  axisMode.data = platform::AXIS_MODE_RELATIVE;
  MouseDevice->SetProperty(platform::InputProperty::AxisMode, axisMode);
  MouseDevice->Acquire();
  return true;
}

void UpdateInput(int32_t left, int32_t top) {
  InputPrevious = InputHeld;
  InputPressed.direction = DIRECTION_NONE;
  InputHeld.direction = DIRECTION_NONE;
  std::memset(InputPressed.buttons, 0, sizeof InputPressed.buttons);
  std::memset(InputHeld.buttons, 0, sizeof InputHeld.buttons);
  ReadKeyboard();
  ReadMouse();
  ReadCursor(left, top);
  DetectPresses();
}

void ReleaseInput() {
  if (KeyboardDevice != nullptr) KeyboardDevice->Unacquire();
  ReleaseHandle(KeyboardDevice);
  if (MouseDevice != nullptr) MouseDevice->Unacquire();
  ReleaseHandle(MouseDevice);
  ReleaseHandle(InputObject);
}

bool MouseInRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return x <= InputHeld.mouseX && InputHeld.mouseX <= WrapAdd(x, width) && y <= InputHeld.mouseY &&
         InputHeld.mouseY <= WrapAdd(y, height);
}

}  // namespace game
