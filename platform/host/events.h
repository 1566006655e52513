#pragma once
// What a backend supplies of its event queue and clock. Our shell turns these events into the
// game's window messages; our dialog manager works its dialogs with them.
#include <cstdint>

#include "platform/host/window.h"
#include "platform/shell.h"

namespace platform::host {

enum class EventKind : uint32_t {
  None,
  Quit,         // the process was asked to end (a signal): no window of its own
  KeyDown,      // key: its virtual-key code, 0 for a key the game cannot see
  MouseDown,    // the left button, at (x, y) in client pixels
  MouseUp,      //
  MouseMove,    //
  Shown,        // the window appeared (not every system reports focus: the first counts too)
  Exposed,      // its picture must be shown again
  FocusGained,  //
  FocusLost,    //
  Close,        // its close box, or Alt+F4
  Message,      // a window message made by the backend's owner, taken as it is
};

struct Event {
  EventKind kind = EventKind::None;
  // The window it happened to; null when it belongs to none the backend knows of yet (a key
  // before the focus is known). Events of windows the backend has closed are not reported.
  NativeWindow* window = nullptr;
  uint32_t key = 0;
  bool shift = false;
  bool repeat = false;     // an auto-repeat
  bool systemKey = false;  // the window system's own (pressed with Alt, Alt itself, F10)
  int32_t x = 0, y = 0;
  Message message;  // Message only
};

class EventHost {
 public:
  // Milliseconds since an arbitrary start; wraps at 2^32.
  virtual uint32_t Milliseconds() = 0;
  // Called once before each look at the queue: the system takes in what happened meanwhile.
  virtual void Pump() = 0;
  // The oldest waiting event without blocking; false when there is none.
  virtual bool PollEvent(Event& out) = 0;
  // The oldest event, waiting up to timeoutMs for one; false when none came. The game's loop
  // rests here until its next tick is due: without an event, return as the clock first shows
  // the reading timeoutMs on from the call, not later, or the tick starts late.
  virtual bool WaitEvent(Event& out, uint32_t timeoutMs) = 0;
  // Waits; what the system reports meanwhile reaches its observers, the events stay queued.
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Where a line nobody can be shown goes (standard error).
  virtual void Report(const char* line) = 0;
  // The title of a message box that names none.
  virtual const char* DefaultBoxTitle() = 0;

 protected:
  ~EventHost() = default;
};

}  // namespace platform::host
