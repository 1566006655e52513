/*
 * Turns a backend's key, button and wheel notifications into the polled keyboard and mouse devices
 * the game reads. The input object listens to the host and passes each notification to every
 * registered device, which records it only while acquired and only if it suits its kind. A read
 * combines that record with the host's current state and then empties it. A device needs its data
 * format set and then Acquire before it can be read, and must be acquired again after losing the
 * foreground.
 */
#include "platform/system/input.h"

#include <algorithm>
#include <cstring>

namespace platform::system {
namespace {

int32_t SaturatedSum(int32_t a, int32_t b) {
  // Adding in 64 bits keeps the sum exact before it is clamped: 2147483647 + 1 stays 2147483647
  // instead of overflowing.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

int32_t WrappedSum(int32_t a, int32_t b) {
  // Unsigned addition wraps where signed overflow would be undefined: 2147483647 + 1 becomes
  // -2147483648, and subtracting 1 with the same wrapping gives 2147483647 back.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

uint32_t StateSize(InputDeviceKind kind) {
  return kind == InputDeviceKind::Keyboard ? KEY_STATE_SIZE : uint32_t{sizeof(MouseState)};
}

}  // namespace

// One keyboard or mouse. A foreground device can be acquired and read only while its window
// has the foreground. While acquired it remembers what went down since its last read, since a
// quick tap is as short as a few milliseconds, well inside one tick, and the wheel's turns.
class Input::Device final : public InputDevice {
 public:
  Device(Input& api, InputDeviceKind kind) : api_(api), kind_(kind) {
    // Registration is what makes notifications reach the device; Release removes the pointer
    // before the object is deleted.
    api_.devices_.push_back(this);
  }

  // Only the format of the device's own kind fits.
  Result SetDataFormat(InputDataFormat format) override {
    if ((kind_ == InputDeviceKind::Keyboard) != (format == InputDataFormat::Keyboard))
      return RESULT_INVALID_PARAMETER;
    formatSet_ = true;
    return RESULT_OK;
  }
  Result SetCooperativeLevel(WindowHandle window, uint32_t flags) override {
    window_ = window;
    foregroundOnly_ = (flags & INPUT_FOREGROUND) != 0;
    return RESULT_OK;
  }
  // The axes are always relative and nothing else is switchable: only the record is checked.
  Result SetProperty(InputProperty, const PropertyDword& value) override {
    return value.size == sizeof(PropertyDword) ? RESULT_OK : RESULT_INVALID_PARAMETER;
  }
  Result Acquire() override {
    if (!formatSet_) return RESULT_INVALID_PARAMETER;
    // Tested before the acquired flag, so a foreground device in the background gets this answer
    // even if it is still marked as acquired.
    if (foregroundOnly_ && !api_.host_.HasForeground(window_)) return RESULT_OTHER_HAS_PRIORITY;
    if (acquired_) return RESULT_ALREADY_ACQUIRED;
    acquired_ = true;
    // Presses and wheel turns from before this acquisition must not show up in its first read.
    std::memset(wentDown_, 0, sizeof wentDown_);
    wheel_ = 0;
    return RESULT_OK;
  }
  Result Unacquire() override {
    acquired_ = false;
    return RESULT_OK;
  }
  Result GetDeviceState(uint32_t size, void* data) override {
    if (!acquired_) return RESULT_NOT_ACQUIRED;
    if (foregroundOnly_ && !api_.host_.HasForeground(window_)) {
      // The loss is reported once: the next read finds the device not acquired, and goes on doing
      // so until Acquire succeeds.
      acquired_ = false;
      return RESULT_INPUT_LOST;
    }
    // A wrong size returns before anything is read or cleared, so a tap waits for the next correct
    // read.
    if (size != StateSize(kind_)) return RESULT_INVALID_PARAMETER;
    if (kind_ == InputDeviceKind::Keyboard) {
      ReadKeys(static_cast<uint8_t*>(data));
    } else {
      ReadMouse(data);
    }
    std::memset(wentDown_, 0, sizeof wentDown_);
    return RESULT_OK;
  }
  void Release() override {
    std::erase(api_.devices_, this);
    delete this;
  }

  void KeyWentDown(uint8_t code) {
    if (acquired_ && kind_ == InputDeviceKind::Keyboard) wentDown_[code] = true;
  }
  void ButtonWentDown(uint32_t button) {
    if (acquired_ && kind_ == InputDeviceKind::Mouse && button < MOUSE_BUTTON_COUNT)
      wentDown_[button] = true;
  }
  void WheelMoved(int32_t z) {
    if (acquired_ && kind_ == InputDeviceKind::Mouse) wheel_ = SaturatedSum(wheel_, z);
  }
  void ForegroundLost() {
    // The host is asked about this device's own window, so a device whose window still has the
    // foreground stays acquired, as does one without the foreground rule.
    if (foregroundOnly_ && !api_.host_.HasForeground(window_)) acquired_ = false;
  }

 private:
  ~Device() = default;

  void ReadKeys(uint8_t* keys) const {
    for (uint32_t code = 0; code < KEY_STATE_SIZE; ++code) {
      // A key pressed and let go between two reads is up by now, yet its mark reports it down in
      // this read; the next read shows it up.
      const bool down = api_.host_.KeyDown(static_cast<uint8_t>(code)) || wentDown_[code];
      keys[code] = down ? KEY_DOWN : 0;
    }
  }
  void ReadMouse(void* data) {
    MouseState state;
    // Turns add up between reads, so 120 and then -240 give -120, plus whatever the host hands
    // over here. The sum is cleared at once so that no turn is counted twice.
    state.z = SaturatedSum(wheel_, api_.host_.TakeHeldWheel());
    wheel_ = 0;
    for (uint32_t b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
      state.buttons[b] = api_.host_.ButtonDown(b) || wentDown_[b] ? 0x80 : 0;
    }
    // A byte copy puts no alignment demand on the caller's buffer.
    std::memcpy(data, &state, sizeof state);
  }

  Input& api_;
  const InputDeviceKind kind_;
  bool formatSet_ = false;
  bool foregroundOnly_ = false;
  bool acquired_ = false;
  WindowHandle window_ = nullptr;
  bool wentDown_[KEY_STATE_SIZE] = {};  // keys, or mouse buttons in the first eight
  int32_t wheel_ = 0;
};

// One keyboard and one mouse, as many times as asked.
class Input::System final : public InputSystem {
 public:
  explicit System(Input& api) : api_(api) {}

  Result CreateDevice(InputDeviceKind kind, InputDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_PARAMETER;
    if (kind != InputDeviceKind::Keyboard && kind != InputDeviceKind::Mouse)
      return RESULT_NOT_AVAILABLE;
    *out = new Device(api_, kind);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~System() = default;
  Input& api_;
};

Input::Input(host::InputHost& host, WindowSystem& windows) : host_(host), windows_(windows) {
  host_.Listen(this);
}

// The host must drop its pointer to this listener before the object is gone.
Input::~Input() { host_.Listen(nullptr); }

Result Input::CreateInputSystem(uint32_t version, InputSystem** out) {
  if (out == nullptr) return RESULT_INVALID_PARAMETER;
  *out = nullptr;
  if (version != INPUT_VERSION) return RESULT_NOT_AVAILABLE;
  *out = new System(*this);
  return RESULT_OK;
}

void Input::CursorPosition(WindowHandle window, int32_t* x, int32_t* y) {
  int32_t originX = 0, originY = 0, cursorX = 0, cursorY = 0;
  // With the origin at 100 and the cursor at 40 the result is 140, from which the game subtracts
  // 100 to get 40 again.
  windows_.ClientOrigin(window, &originX, &originY);
  windows_.CursorInBackBuffer(window, &cursorX, &cursorY);
  *x = WrappedSum(originX, cursorX);
  *y = WrappedSum(originY, cursorY);
}

void Input::KeyWentDown(uint8_t code) {
  for (Device* device : devices_) device->KeyWentDown(code);
}

void Input::ButtonWentDown(uint32_t button) {
  for (Device* device : devices_) device->ButtonWentDown(button);
}

void Input::WheelMoved(int32_t z) {
  for (Device* device : devices_) device->WheelMoved(z);
}

void Input::ForegroundLost() {
  for (Device* device : devices_) device->ForegroundLost();
}

}  // namespace platform::system
