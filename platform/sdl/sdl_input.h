#pragma once
// Keyboard and mouse on SDL. SDL's event queue is drained by the shell's message pump, so
// the devices learn of keys, buttons, the wheel and the foreground from an event watch,
// which sees every event as it enters the queue, pumped by anyone or pushed.
#include <cstdint>
#include <vector>

#include "platform/input.h"

union SDL_Event;

namespace platform::sdl {

// The key code of an SDL scancode; 0 for a key that has none.
uint8_t KeyCodeOfScancode(int32_t scancode);

class SdlInputDevice;

class SdlInputApi final : public InputApi {
 public:
  // Starts watching SDL's events; the events subsystem must be up.
  SdlInputApi();
  ~SdlInputApi() override;
  SdlInputApi(const SdlInputApi&) = delete;
  SdlInputApi& operator=(const SdlInputApi&) = delete;

  Result CreateInputSystem(uint32_t version, InputSystem** out) override;
  void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) override;

  // --- for the devices ---

  bool KeyDown(uint8_t code) const { return keysDown_[code]; }
  bool ButtonDown(uint32_t button) const { return buttonsDown_[button]; }
  // Whether the window has the foreground: from its first showing until it loses the
  // focus, and again once it gains it; as the shell reports activation.
  bool HasForeground(WindowHandle window) const;
  void Attach(SdlInputDevice* device);
  void Detach(SdlInputDevice* device);

 private:
  static int Watch(void* self, SDL_Event* event);
  void Observe(const SDL_Event& event);

  bool keysDown_[KEY_STATE_SIZE] = {};
  bool buttonsDown_[MOUSE_BUTTON_COUNT] = {};
  uint32_t foregroundWindowId_ = 0;
  std::vector<SdlInputDevice*> devices_;
};

}  // namespace platform::sdl
