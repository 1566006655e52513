#pragma once
// Null keyboard and mouse: their state is set by their owner.
#include <cstdint>
#include "platform/input.h"
#include "platform/null/null_shell.h"

namespace platform::null {

// Keyboard and mouse whose state the owner sets; the cursor is the window record's.
class NullInput final : public InputApi {
 public:
  explicit NullInput(NullWindows&) {}

  Result CreateInputSystem(uint32_t version, InputSystem** out) override;
  // The window's client origin plus its record's cursor.
  void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) override;

  // What the devices read: KEY_DOWN in a key's byte while it is down, the mouse buttons as
  // they are, and the wheel movement not read yet, which a successful mouse read takes.
  uint8_t keys[KEY_STATE_SIZE] = {};
  uint8_t mouseButtons[MOUSE_BUTTON_COUNT] = {};
  int32_t wheel = 0;
  // While false, foreground devices cannot be acquired and lose their acquisition.
  bool foreground = true;
};

}  // namespace platform::null
