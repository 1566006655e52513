#pragma once
// Keyboard and mouse as the game sees them: an input system with one device of each kind,
// each read whole once a tick, and the cursor's screen position. The backend supplies them.
#include <cstdint>

#include "platform/result.h"
#include "platform/shell.h"

namespace platform {

// The only version of the input system the backends provide.
constexpr uint32_t INPUT_VERSION = 0x0800;

// Acquire's success when the device was acquired already.
constexpr Result RESULT_ALREADY_ACQUIRED = 1;
constexpr Result RESULT_NOT_ACQUIRED = static_cast<int32_t>(0x8007000Cu);
// The device was taken away (a foreground device whose window lost the foreground).
constexpr Result RESULT_INPUT_LOST = static_cast<int32_t>(0x8007001Eu);
// A foreground device cannot be acquired while its window is in the background.
constexpr Result RESULT_OTHER_HAS_PRIORITY = static_cast<int32_t>(0x80070005u);
constexpr Result RESULT_INVALID_PARAMETER = static_cast<int32_t>(0x80070057u);

enum class InputDeviceKind : uint32_t { Keyboard = 1, Mouse = 2 };

// What GetDeviceState writes: KEY_STATE_SIZE bytes, or one MouseState.
enum class InputDataFormat : uint32_t { Keyboard = 1, Mouse = 2 };

// Cooperative-level flags: one of exclusive and non-exclusive, one of foreground and
// background. A foreground device can be acquired and read only while its window has the
// foreground; it is taken away when the window loses it.
constexpr uint32_t INPUT_EXCLUSIVE = 1;
constexpr uint32_t INPUT_NONEXCLUSIVE = 2;
constexpr uint32_t INPUT_FOREGROUND = 4;
constexpr uint32_t INPUT_BACKGROUND = 8;

// The keyboard state: one byte per key code, bit 7 set while the key is down.
constexpr uint32_t KEY_STATE_SIZE = 256;
constexpr uint8_t KEY_DOWN = 0x80;

// Key codes: a key's index in the keyboard state (its set-1 scan code, 0xE0-prefixed keys
// with bit 7 set).
constexpr uint8_t KEYCODE_ESCAPE = 0x01;
constexpr uint8_t KEYCODE_1 = 0x02;  // 1-9 are 0x02-0x0A, 0 is 0x0B
constexpr uint8_t KEYCODE_0 = 0x0B;
constexpr uint8_t KEYCODE_MINUS = 0x0C;
constexpr uint8_t KEYCODE_EQUALS = 0x0D;
constexpr uint8_t KEYCODE_BACKSPACE = 0x0E;
constexpr uint8_t KEYCODE_TAB = 0x0F;
constexpr uint8_t KEYCODE_Q = 0x10;
constexpr uint8_t KEYCODE_W = 0x11;
constexpr uint8_t KEYCODE_E = 0x12;
constexpr uint8_t KEYCODE_R = 0x13;
constexpr uint8_t KEYCODE_T = 0x14;
constexpr uint8_t KEYCODE_Y = 0x15;
constexpr uint8_t KEYCODE_U = 0x16;
constexpr uint8_t KEYCODE_I = 0x17;
constexpr uint8_t KEYCODE_O = 0x18;
constexpr uint8_t KEYCODE_P = 0x19;
constexpr uint8_t KEYCODE_LEFT_BRACKET = 0x1A;
constexpr uint8_t KEYCODE_RIGHT_BRACKET = 0x1B;
constexpr uint8_t KEYCODE_RETURN = 0x1C;
constexpr uint8_t KEYCODE_LEFT_CONTROL = 0x1D;
constexpr uint8_t KEYCODE_A = 0x1E;
constexpr uint8_t KEYCODE_S = 0x1F;
constexpr uint8_t KEYCODE_D = 0x20;
constexpr uint8_t KEYCODE_F = 0x21;
constexpr uint8_t KEYCODE_G = 0x22;
constexpr uint8_t KEYCODE_H = 0x23;
constexpr uint8_t KEYCODE_J = 0x24;
constexpr uint8_t KEYCODE_K = 0x25;
constexpr uint8_t KEYCODE_L = 0x26;
constexpr uint8_t KEYCODE_SEMICOLON = 0x27;
constexpr uint8_t KEYCODE_APOSTROPHE = 0x28;
constexpr uint8_t KEYCODE_GRAVE = 0x29;
constexpr uint8_t KEYCODE_LEFT_SHIFT = 0x2A;
constexpr uint8_t KEYCODE_BACKSLASH = 0x2B;
constexpr uint8_t KEYCODE_Z = 0x2C;
constexpr uint8_t KEYCODE_X = 0x2D;
constexpr uint8_t KEYCODE_C = 0x2E;
constexpr uint8_t KEYCODE_V = 0x2F;
constexpr uint8_t KEYCODE_B = 0x30;
constexpr uint8_t KEYCODE_N = 0x31;
constexpr uint8_t KEYCODE_M = 0x32;
constexpr uint8_t KEYCODE_COMMA = 0x33;
constexpr uint8_t KEYCODE_PERIOD = 0x34;
constexpr uint8_t KEYCODE_SLASH = 0x35;
constexpr uint8_t KEYCODE_RIGHT_SHIFT = 0x36;
constexpr uint8_t KEYCODE_NUMPAD_MULTIPLY = 0x37;
constexpr uint8_t KEYCODE_LEFT_ALT = 0x38;
constexpr uint8_t KEYCODE_SPACE = 0x39;
constexpr uint8_t KEYCODE_CAPS_LOCK = 0x3A;
constexpr uint8_t KEYCODE_F1 = 0x3B;  // F1-F10 are 0x3B-0x44
constexpr uint8_t KEYCODE_F10 = 0x44;
constexpr uint8_t KEYCODE_NUM_LOCK = 0x45;
constexpr uint8_t KEYCODE_SCROLL_LOCK = 0x46;
constexpr uint8_t KEYCODE_NUMPAD_7 = 0x47;
constexpr uint8_t KEYCODE_NUMPAD_8 = 0x48;
constexpr uint8_t KEYCODE_NUMPAD_9 = 0x49;
constexpr uint8_t KEYCODE_NUMPAD_MINUS = 0x4A;
constexpr uint8_t KEYCODE_NUMPAD_4 = 0x4B;
constexpr uint8_t KEYCODE_NUMPAD_5 = 0x4C;
constexpr uint8_t KEYCODE_NUMPAD_6 = 0x4D;
constexpr uint8_t KEYCODE_NUMPAD_PLUS = 0x4E;
constexpr uint8_t KEYCODE_NUMPAD_1 = 0x4F;
constexpr uint8_t KEYCODE_NUMPAD_2 = 0x50;
constexpr uint8_t KEYCODE_NUMPAD_3 = 0x51;
constexpr uint8_t KEYCODE_NUMPAD_0 = 0x52;
constexpr uint8_t KEYCODE_NUMPAD_PERIOD = 0x53;
constexpr uint8_t KEYCODE_NON_US_BACKSLASH = 0x56;  // the extra key beside left Shift
constexpr uint8_t KEYCODE_F11 = 0x57;
constexpr uint8_t KEYCODE_F12 = 0x58;
constexpr uint8_t KEYCODE_F13 = 0x64;
constexpr uint8_t KEYCODE_F14 = 0x65;
constexpr uint8_t KEYCODE_F15 = 0x66;
constexpr uint8_t KEYCODE_KANA = 0x70;
constexpr uint8_t KEYCODE_RO = 0x73;  // Japanese and Brazilian keyboards' key left of right Shift
constexpr uint8_t KEYCODE_CONVERT = 0x79;
constexpr uint8_t KEYCODE_NO_CONVERT = 0x7B;
constexpr uint8_t KEYCODE_YEN = 0x7D;
constexpr uint8_t KEYCODE_NUMPAD_EQUALS = 0x8D;
constexpr uint8_t KEYCODE_PREVIOUS_TRACK = 0x90;
constexpr uint8_t KEYCODE_NEXT_TRACK = 0x99;
constexpr uint8_t KEYCODE_NUMPAD_ENTER = 0x9C;
constexpr uint8_t KEYCODE_RIGHT_CONTROL = 0x9D;
constexpr uint8_t KEYCODE_MUTE = 0xA0;
constexpr uint8_t KEYCODE_CALCULATOR = 0xA1;
constexpr uint8_t KEYCODE_PLAY_PAUSE = 0xA2;
constexpr uint8_t KEYCODE_MEDIA_STOP = 0xA4;
constexpr uint8_t KEYCODE_VOLUME_DOWN = 0xAE;
constexpr uint8_t KEYCODE_VOLUME_UP = 0xB0;
constexpr uint8_t KEYCODE_WEB_HOME = 0xB2;
constexpr uint8_t KEYCODE_NUMPAD_COMMA = 0xB3;
constexpr uint8_t KEYCODE_NUMPAD_DIVIDE = 0xB5;
constexpr uint8_t KEYCODE_PRINT_SCREEN = 0xB7;
constexpr uint8_t KEYCODE_RIGHT_ALT = 0xB8;
constexpr uint8_t KEYCODE_PAUSE = 0xC5;
constexpr uint8_t KEYCODE_HOME = 0xC7;
constexpr uint8_t KEYCODE_UP = 0xC8;
constexpr uint8_t KEYCODE_PAGE_UP = 0xC9;
constexpr uint8_t KEYCODE_LEFT = 0xCB;
constexpr uint8_t KEYCODE_RIGHT = 0xCD;
constexpr uint8_t KEYCODE_END = 0xCF;
constexpr uint8_t KEYCODE_DOWN = 0xD0;
constexpr uint8_t KEYCODE_PAGE_DOWN = 0xD1;
constexpr uint8_t KEYCODE_INSERT = 0xD2;
constexpr uint8_t KEYCODE_DELETE = 0xD3;
constexpr uint8_t KEYCODE_LEFT_SYSTEM = 0xDB;  // the left "Windows" or command key
constexpr uint8_t KEYCODE_RIGHT_SYSTEM = 0xDC;
constexpr uint8_t KEYCODE_MENU = 0xDD;
constexpr uint8_t KEYCODE_POWER = 0xDE;
constexpr uint8_t KEYCODE_SLEEP = 0xDF;
constexpr uint8_t KEYCODE_WEB_SEARCH = 0xE5;
constexpr uint8_t KEYCODE_WEB_FAVOURITES = 0xE6;
constexpr uint8_t KEYCODE_WEB_REFRESH = 0xE7;
constexpr uint8_t KEYCODE_WEB_STOP = 0xE8;
constexpr uint8_t KEYCODE_WEB_FORWARD = 0xE9;
constexpr uint8_t KEYCODE_WEB_BACK = 0xEA;
constexpr uint8_t KEYCODE_MY_COMPUTER = 0xEB;
constexpr uint8_t KEYCODE_MAIL = 0xEC;
constexpr uint8_t KEYCODE_MEDIA_SELECT = 0xED;

// The mouse state: axis movement since the previous read, then eight button bytes
// (non-zero while down); button 0 is the left button, 1 the right one.
constexpr uint32_t MOUSE_BUTTON_COUNT = 8;
struct MouseState {
  int32_t x = 0, y = 0, z = 0;  // z: the wheel, positive away from the user
  uint8_t buttons[MOUSE_BUTTON_COUNT] = {};
};
static_assert(sizeof(MouseState) == 20);

// One wheel notch on the z axis.
constexpr int32_t WHEEL_NOTCH = 120;

enum class InputProperty : uint32_t { AxisMode = 2 };

// A property of one 32-bit value. `how` PROPERTY_OF_DEVICE with object 0: the whole device.
constexpr uint32_t PROPERTY_OF_DEVICE = 0;
struct PropertyDword {
  uint32_t size = 20;        // the whole record
  uint32_t headerSize = 16;  // the four fields before `data`
  uint32_t object = 0;
  uint32_t how = PROPERTY_OF_DEVICE;
  uint32_t data = 0;
};
static_assert(sizeof(PropertyDword) == 20);

// Values of InputProperty::AxisMode.
constexpr uint32_t AXIS_MODE_ABSOLUTE = 0;
constexpr uint32_t AXIS_MODE_RELATIVE = 1;

class InputDevice {
 public:
  virtual Result SetDataFormat(InputDataFormat format) = 0;
  // Flags from INPUT_*; the window is the one whose foreground a foreground device follows.
  virtual Result SetCooperativeLevel(WindowHandle window, uint32_t flags) = 0;
  virtual Result SetProperty(InputProperty property, const PropertyDword& value) = 0;
  // RESULT_OK, RESULT_ALREADY_ACQUIRED, or a failure when the device cannot be read now.
  virtual Result Acquire() = 0;
  virtual Result Unacquire() = 0;
  // The device's whole state in its data format; `size` must be that format's size. Fails
  // unless acquired. A mouse's axes report the movement since its previous read.
  virtual Result GetDeviceState(uint32_t size, void* data) = 0;
  virtual void Release() = 0;

 protected:
  ~InputDevice() = default;
};

class InputSystem {
 public:
  // On success *out holds the system's keyboard or mouse.
  virtual Result CreateDevice(InputDeviceKind kind, InputDevice** out) = 0;
  virtual void Release() = 0;

 protected:
  ~InputSystem() = default;
};

class InputApi {
 public:
  virtual ~InputApi() = default;
  // On success *out holds a new input system.
  virtual Result CreateInputSystem(uint32_t version, InputSystem** out) = 0;
  // The cursor in screen pixels, as seen over the window's picture: its client origin plus
  // the back-buffer pixel under the cursor, any scaling of the picture undone.
  virtual void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) = 0;
};

InputApi& GetInputApi();
void SetInputApi(InputApi* api);

}  // namespace platform
