#pragma once
// What a backend supplies for keyboard and mouse: the keys and buttons down now, which window
// has the foreground, and what happened between two reads. The input the game calls
// (platform/input.h) is written once over this, in platform/system/input.h.
#include <cstdint>

#include "platform/input.h"

namespace platform::host {

// Told by the host as its system reports each happening, on the thread that reads the
// devices. The input system listens while it lives.
class InputListener {
 public:
  // A key went down (its KEYCODE_*). A key that goes down and up again before the next read
  // still reads as down once, so report every press, however short.
  virtual void KeyWentDown(uint8_t code) = 0;
  // A mouse button went down: 0 left, 1 right, 2 middle, 3 back, 4 forward.
  virtual void ButtonWentDown(uint32_t button) = 0;
  // The wheel turned: WHEEL_NOTCH per notch, positive away from the user.
  virtual void WheelMoved(int32_t z) = 0;
  // A window lost the foreground: the foreground devices of every window that has it no
  // longer (HasForeground) are taken away at once.
  virtual void ForegroundLost() = 0;

 protected:
  ~InputListener() = default;
};

// A host driven by events (SDL, a browser) keeps the state its events leave and tells the
// listener of each press, turn and lost foreground. A host fed by its owner (the null backend)
// has only state: it holds its wheel, and a foreground device finds the foreground gone when
// it next reads.
class InputHost {
 public:
  // Whether the key with this code (an index of the keyboard state) is down now.
  virtual bool KeyDown(uint8_t code) const = 0;
  // Whether the mouse button (below MOUSE_BUTTON_COUNT, numbered as ButtonWentDown's) is
  // down now.
  virtual bool ButtonDown(uint32_t button) const = 0;
  // Whether the window has the foreground, so that foreground devices may read it.
  virtual bool HasForeground(WindowHandle window) const = 0;
  // Wheel movement the host kept back instead of reporting it: the next successful mouse read
  // takes it, whenever it turned. For a host fed by its owner rather than by events; a host
  // that reports each turn through WheelMoved keeps none.
  virtual int32_t TakeHeldWheel() { return 0; }

  // The input system sets itself here while it lives, null when it goes. A host with nothing
  // to report between reads may ignore it.
  void Listen(InputListener* listener) { listener_ = listener; }

 protected:
  ~InputHost() = default;
  // Whom to tell; null while nobody listens.
  InputListener* listener() const { return listener_; }

 private:
  InputListener* listener_ = nullptr;
};

}  // namespace platform::host
