#pragma once
// Null keyboard and mouse: their state is set by their owner.
#include <cstdint>
#include <utility>
#include "platform/host/input.h"

namespace platform::null {

// Nothing happens between two reads but what the owner set: no taps, no foreground lost
// until a read finds it gone.
class NullInput final : public host::InputHost {
 public:
  bool KeyDown(uint8_t code) const override { return (keys[code] & KEY_DOWN) != 0; }
  bool ButtonDown(uint32_t button) const override { return mouseButtons[button] != 0; }
  bool HasForeground(WindowHandle) const override { return foreground; }
  int32_t TakeHeldWheel() override { return std::exchange(wheel, 0); }

  // What the devices read: KEY_DOWN in a key's byte while it is down, a mouse button's byte
  // non-zero while it is down, and the wheel movement not read yet, which a successful mouse
  // read takes.
  uint8_t keys[KEY_STATE_SIZE] = {};
  uint8_t mouseButtons[MOUSE_BUTTON_COUNT] = {};
  int32_t wheel = 0;
  // While false, foreground devices cannot be acquired and lose their acquisition.
  bool foreground = true;
};

}  // namespace platform::null
