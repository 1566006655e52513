#include <cstring>

#include "platform/null/null_backend.h"

namespace platform::null {
namespace {

// A device of the null input system: acquisition and the foreground rule as on a real
// system, the state from its owner.
class NullInputDevice final : public InputDevice {
 public:
  NullInputDevice(NullInput& owner, InputDeviceKind kind) : owner_(owner), kind_(kind) {}

  Result SetDataFormat(InputDataFormat format) override {
    const bool fits = (kind_ == InputDeviceKind::Keyboard) == (format == InputDataFormat::Keyboard);
    if (!fits) return RESULT_INVALID_PARAMETER;
    formatSet_ = true;
    return RESULT_OK;
  }
  Result SetCooperativeLevel(WindowHandle, uint32_t flags) override {
    foregroundOnly_ = (flags & INPUT_FOREGROUND) != 0;
    return RESULT_OK;
  }
  Result SetProperty(InputProperty, const PropertyDword& value) override {
    return value.size == sizeof(PropertyDword) ? RESULT_OK : RESULT_INVALID_PARAMETER;
  }
  Result Acquire() override {
    if (!formatSet_) return RESULT_INVALID_PARAMETER;
    if (foregroundOnly_ && !owner_.foreground) return RESULT_OTHER_HAS_PRIORITY;
    if (acquired_) return RESULT_ALREADY_ACQUIRED;
    acquired_ = true;
    return RESULT_OK;
  }
  Result Unacquire() override {
    acquired_ = false;
    return RESULT_OK;
  }
  Result GetDeviceState(uint32_t size, void* data) override {
    if (!acquired_) return RESULT_NOT_ACQUIRED;
    if (foregroundOnly_ && !owner_.foreground) {
      acquired_ = false;
      return RESULT_INPUT_LOST;
    }
    if (kind_ == InputDeviceKind::Keyboard) {
      if (size != KEY_STATE_SIZE) return RESULT_INVALID_PARAMETER;
      std::memcpy(data, owner_.keys, KEY_STATE_SIZE);
      return RESULT_OK;
    }
    if (size != sizeof(MouseState)) return RESULT_INVALID_PARAMETER;
    MouseState state;
    state.z = owner_.wheel;
    owner_.wheel = 0;
    std::memcpy(state.buttons, owner_.mouseButtons, sizeof state.buttons);
    std::memcpy(data, &state, sizeof state);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~NullInputDevice() = default;
  NullInput& owner_;
  InputDeviceKind kind_;
  bool formatSet_ = false;
  bool foregroundOnly_ = false;
  bool acquired_ = false;
};

class NullInputSystem final : public InputSystem {
 public:
  explicit NullInputSystem(NullInput& owner) : owner_(owner) {}
  Result CreateDevice(InputDeviceKind kind, InputDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_PARAMETER;
    if (kind != InputDeviceKind::Keyboard && kind != InputDeviceKind::Mouse)
      return RESULT_NOT_AVAILABLE;
    *out = new NullInputDevice(owner_, kind);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~NullInputSystem() = default;
  NullInput& owner_;
};

}  // namespace

Result NullInput::CreateInputSystem(uint32_t version, InputSystem** out) {
  if (out == nullptr) return RESULT_INVALID_PARAMETER;
  *out = nullptr;
  if (version != INPUT_VERSION) return RESULT_NOT_AVAILABLE;
  *out = new NullInputSystem(*this);
  return RESULT_OK;
}

void NullInput::CursorPosition(WindowHandle window, int32_t* x, int32_t* y) {
  int32_t originX = 0, originY = 0, cursorX = 0, cursorY = 0;
  windows_.ClientOrigin(window, &originX, &originY);
  windows_.CursorInBackBuffer(window, &cursorX, &cursorY);
  *x = static_cast<int32_t>(static_cast<uint32_t>(originX) + static_cast<uint32_t>(cursorX));
  *y = static_cast<int32_t>(static_cast<uint32_t>(originY) + static_cast<uint32_t>(cursorY));
}

}  // namespace platform::null
