#pragma once
// An input platform for tests: every call becomes one readable line in `log`, the devices
// read whatever the test put into `keys`, `mouse` and the cursor, and faults can be
// injected.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fakes/call_log.h"
#include "platform/input.h"

namespace fakes {

// Objects: "input system", "keyboard", "mouse".
class RecordingInput : public InstalledFake<platform::InputApi, platform::SetInputApi> {
 public:
  using InstalledFake::InstalledFake;

  platform::Result CreateInputSystem(uint32_t version, platform::InputSystem** out) override;
  void CursorPosition(platform::WindowHandle window, int32_t* x, int32_t* y) override;

  // Faults.
  bool failSystem = false;
  std::set<platform::InputDeviceKind> failingDevices;
  std::set<platform::InputDeviceKind> failingFormats;
  std::set<platform::InputDeviceKind> failingCooperativeLevels;
  // What the keyboard's Acquire answers.
  platform::Result keyboardAcquire = platform::RESULT_OK;
  bool failKeyboardRead = false;
  // The next this many mouse reads fail.
  int failMouseReads = 0;

  // What the devices read: bit 7 of a key's byte while it is down; the mouse as it is.
  uint8_t keys[platform::KEY_STATE_SIZE] = {};
  platform::MouseState mouse;
  // The cursor in screen pixels.
  int32_t cursorX = 0, cursorY = 0;

  void Press(uint8_t key) { keys[key] = platform::KEY_DOWN; }
  void Lift(uint8_t key) { keys[key] = 0; }

  // The window of every SetCooperativeLevel and CursorPosition, in order.
  std::vector<platform::WindowHandle> windows;
};

}  // namespace fakes
