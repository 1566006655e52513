#pragma once
// Keyboard and mouse on SDL. SDL's event queue is drained by the shell's message pump, so the
// host learns of keys, buttons, the wheel and the foreground from an event watch, which sees
// every event as it enters the queue, pumped by anyone or pushed.
#include <cstdint>

#include "platform/host/input.h"

union SDL_Event;

namespace platform::sdl {

// The key code of an SDL scancode; 0 for a key that has none.
uint8_t KeyCodeOfScancode(int32_t scancode);

class SdlInputHost final : public host::InputHost {
 public:
  // Starts watching SDL's events; the events subsystem must be up.
  SdlInputHost();
  ~SdlInputHost();
  SdlInputHost(const SdlInputHost&) = delete;
  SdlInputHost& operator=(const SdlInputHost&) = delete;

  bool KeyDown(uint8_t code) const override { return keysDown_[code]; }
  bool ButtonDown(uint32_t button) const override { return buttonsDown_[button]; }
  // From the window's first showing until it loses the focus, and again once it gains it; as
  // the shell reports activation.
  bool HasForeground(WindowHandle window) const override;

 private:
  static int Watch(void* self, SDL_Event* event);
  void Observe(const SDL_Event& event);
  void ObserveWindow(const SDL_Event& event);

  bool keysDown_[KEY_STATE_SIZE] = {};
  bool buttonsDown_[MOUSE_BUTTON_COUNT] = {};
  uint32_t foregroundWindowId_ = 0;
};

}  // namespace platform::sdl
