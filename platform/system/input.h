#pragma once
// The keyboard and mouse the game calls, written once over a backend's input host: input
// systems, their devices with acquisition, cooperative levels and the foreground rule, and
// the cursor's screen position.
#include <cstdint>
#include <vector>

#include "platform/host/input.h"
#include "platform/input.h"
#include "platform/window.h"

namespace platform::system {

// Listens to the host from construction to destruction; every device it made must be
// released before it goes.
class Input final : public InputApi, private host::InputListener {
 public:
  Input(host::InputHost& host, WindowSystem& windows);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  Result CreateInputSystem(uint32_t version, InputSystem** out) override;
  // The window system's client origin plus its cursor in the back buffer, wrapping as the
  // game's subtraction of the origin does, so that the cursor comes back exactly.
  void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) override;

 private:
  class System;
  class Device;

  void KeyWentDown(uint8_t code) override;
  void ButtonWentDown(uint32_t button) override;
  void WheelMoved(int32_t z) override;
  void ForegroundLost() override;

  host::InputHost& host_;
  WindowSystem& windows_;
  std::vector<Device*> devices_;
};

}  // namespace platform::system
