#pragma once
// The input platform's rules that do not depend on where keys and buttons come from: what a
// system and a device check before they do anything, and a device's acquisition, which
// every backend's devices share whatever they read.
#include <cstdint>

#include "platform/input.h"

namespace platform::system {

// A device's data format, foreground rule and acquisition. A foreground device cannot be
// acquired without the foreground, and a read without it loses the acquisition.
class DeviceAcquisition {
 public:
  explicit DeviceAcquisition(InputDeviceKind kind) : kind_(kind) {}

  InputDeviceKind kind() const { return kind_; }
  bool acquired() const { return acquired_; }
  bool foregroundOnly() const { return foregroundOnly_; }

  // Only the format of the device's own kind fits.
  Result SetDataFormat(InputDataFormat format);
  void SetCooperativeLevel(uint32_t flags) { foregroundOnly_ = (flags & INPUT_FOREGROUND) != 0; }
  // RESULT_OK once the device was acquired now; RESULT_ALREADY_ACQUIRED when it was before.
  Result Acquire(bool foreground);
  void Unacquire() { acquired_ = false; }
  // Whether a read into `size` bytes may go ahead (RESULT_OK) and, if not, why.
  Result CheckRead(bool foreground, uint32_t size);

 private:
  InputDeviceKind kind_;
  bool formatSet_ = false;
  bool foregroundOnly_ = false;
  bool acquired_ = false;
};

// Properties change nothing a backend reports; only the record's size is checked.
inline Result CheckProperty(const PropertyDword& value) {
  return value.size == sizeof(PropertyDword) ? RESULT_OK : RESULT_INVALID_PARAMETER;
}

// An input system with one keyboard and one mouse, whatever `Device`, made from its `Owner`
// and kind, reads.
template <typename Device, typename Owner>
class InputSystemOf final : public InputSystem {
 public:
  explicit InputSystemOf(Owner& owner) : owner_(owner) {}
  Result CreateDevice(InputDeviceKind kind, InputDevice** out) override {
    if (out == nullptr) return RESULT_INVALID_PARAMETER;
    if (kind != InputDeviceKind::Keyboard && kind != InputDeviceKind::Mouse)
      return RESULT_NOT_AVAILABLE;
    *out = new Device(owner_, kind);
    return RESULT_OK;
  }
  void Release() override { delete this; }

 private:
  ~InputSystemOf() = default;
  Owner& owner_;
};

// InputApi::CreateInputSystem for a backend whose devices are `Device`s made from `owner`.
template <typename Device, typename Owner>
Result CreateInputSystemOf(Owner& owner, uint32_t version, InputSystem** out) {
  if (out == nullptr) return RESULT_INVALID_PARAMETER;
  *out = nullptr;
  if (version != INPUT_VERSION) return RESULT_NOT_AVAILABLE;
  *out = new InputSystemOf<Device, Owner>(owner);
  return RESULT_OK;
}

}  // namespace platform::system
