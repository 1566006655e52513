#pragma once
// Watching what the game's input reads return without changing it: a tap goes over the
// installed input while it lives; the systems and devices it hands out pass every call through
// to the ones below and tell its observer what each read returned.
#include <cstdint>

#include "platform/input.h"

namespace platform {

class InputTap final : public InputApi {
 public:
  class Observer {
   public:
    // A device's GetDeviceState returned `result`; on success `data` holds `size` bytes in the
    // device's data format.
    virtual void DeviceRead(InputDeviceKind kind, Result result, uint32_t size,
                            const void* data) = 0;
    // CursorPosition answered (x, y) for the window.
    virtual void CursorRead(WindowHandle window, int32_t x, int32_t y) = 0;

   protected:
    ~Observer() = default;
  };

  // Installs itself over the installed input. Every system and device it handed out must be
  // released before it goes.
  explicit InputTap(Observer& observer);
  // The input it went over installed again: taps go in the reverse order they came.
  ~InputTap() override;
  InputTap(const InputTap&) = delete;
  InputTap& operator=(const InputTap&) = delete;

  Result CreateInputSystem(uint32_t version, InputSystem** out) override;
  void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) override;

 private:
  class System;
  class Device;

  InputApi& inner_;
  Observer& observer_;
};

}  // namespace platform
