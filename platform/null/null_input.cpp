/*
 * Serves keyboard and mouse reads from fields the owner sets. A device asks its DeviceAcquisition
 * whether it may be acquired or read, passing the owner's current foreground flag each time, and
 * then copies the state out. Devices of one NullInput share its state, including the wheel
 * movement not yet read.
 */
#include <cstring>

#include "platform/null/null_backend.h"
#include "platform/system/input_device_rules.h"

namespace platform::null {
namespace {

// A device of the null input system: acquisition and the foreground rule as on a real
// system, the state from its owner.
class NullInputDevice final : public InputDevice {
 public:
  NullInputDevice(NullInput& owner, InputDeviceKind kind) : owner_(owner), acquisition_(kind) {}

  Result SetDataFormat(InputDataFormat format) override {
    return acquisition_.SetDataFormat(format);
  }
  Result SetCooperativeLevel(WindowHandle, uint32_t flags) override {
    acquisition_.SetCooperativeLevel(flags);
    return RESULT_OK;
  }
  Result SetProperty(InputProperty, const PropertyDword& value) override {
    // The value is checked but not stored in the device, so it changes no later read.
    return system::CheckProperty(value);
  }
  Result Acquire() override { return acquisition_.Acquire(owner_.foreground); }
  Result Unacquire() override {
    acquisition_.Unacquire();
    return RESULT_OK;
  }
  Result GetDeviceState(uint32_t size, void* data) override {
    // This comes before anything is copied or taken, so a refused read leaves the wheel movement
    // for the next one. The copies below have fixed lengths; size is looked at only here.
    if (const Result check = acquisition_.CheckRead(owner_.foreground, size); check != RESULT_OK)
      return check;
    if (acquisition_.kind() == InputDeviceKind::Keyboard) {
      std::memcpy(data, owner_.keys, KEY_STATE_SIZE);
      return RESULT_OK;
    }
    MouseState state;
    state.z = owner_.wheel;
    // Movement is handed out once: with 120 waiting, one read returns 120 and the next 0,
    // whichever mouse device asks.
    owner_.wheel = 0;
    std::memcpy(state.buttons, owner_.mouseButtons, sizeof state.buttons);
    std::memcpy(data, &state, sizeof state);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~NullInputDevice() = default;
  NullInput& owner_;
  system::DeviceAcquisition acquisition_;
};

}  // namespace

Result NullInput::CreateInputSystem(uint32_t version, InputSystem** out) {
  return system::CreateInputSystemOf<NullInputDevice>(*this, version, out);
}

void NullInput::CursorPosition(WindowHandle window, int32_t* x, int32_t* y) {
  // The result is the client origin plus the cursor's place in it: (100, 50) and (10, 20) give
  // (110, 70). Adding as uint32_t makes an overflow wrap instead of being undefined.
  int32_t originX = 0, originY = 0, cursorX = 0, cursorY = 0;
  GetWindowSystem().ClientOrigin(window, &originX, &originY);
  GetWindowSystem().CursorInBackBuffer(window, &cursorX, &cursorY);
  *x = static_cast<int32_t>(static_cast<uint32_t>(originX) + static_cast<uint32_t>(cursorX));
  *y = static_cast<int32_t>(static_cast<uint32_t>(originY) + static_cast<uint32_t>(cursorY));
}

}  // namespace platform::null
