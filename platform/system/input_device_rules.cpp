/*
 * Decides whether an input device may be configured, acquired and read, working only from its own
 * flags and the foreground state the caller passes in.
 */
#include "platform/system/input_device_rules.h"

namespace platform::system {

Result DeviceAcquisition::SetDataFormat(InputDataFormat format) {
  const bool fits = (kind_ == InputDeviceKind::Keyboard) == (format == InputDataFormat::Keyboard);
  if (!fits) return RESULT_INVALID_PARAMETER;
  formatSet_ = true;
  return RESULT_OK;
}

Result DeviceAcquisition::Acquire(bool foreground) {
  if (!formatSet_) return RESULT_INVALID_PARAMETER;
  if (foregroundOnly_ && !foreground) return RESULT_OTHER_HAS_PRIORITY;
  // A background caller has been refused above, even when the device is already acquired.
  if (acquired_) return RESULT_ALREADY_ACQUIRED;
  acquired_ = true;
  return RESULT_OK;
}

Result DeviceAcquisition::CheckRead(bool foreground, uint32_t size) {
  if (!acquired_) return RESULT_NOT_ACQUIRED;
  if (foregroundOnly_ && !foreground) {
    // Losing the foreground ends the acquisition, so later reads report not acquired until Acquire
    // succeeds again.
    acquired_ = false;
    return RESULT_INPUT_LOST;
  }
  const uint32_t expected =
      kind_ == InputDeviceKind::Keyboard ? KEY_STATE_SIZE : uint32_t{sizeof(MouseState)};
  return size == expected ? RESULT_OK : RESULT_INVALID_PARAMETER;
}

}  // namespace platform::system
