#pragma once
// The window system, the clock and message boxes, as the game sees them.
#include <cstdint>

namespace platform {

struct Window;  // opaque; owned by the backend
using WindowHandle = Window*;

enum class MessageKind : uint32_t {
  None = 0,
  Create,       // the window is being created
  Destroy,      // the window is gone; the procedure usually posts Quit
  Close,        // close box or Alt+F4; the default handling destroys the window
  ActivateApp,  // wParam: non-zero when the application became active
  KeyDown,      // wParam: virtual-key code; sent again for every auto-repeat
  Quit,         // wParam: the exit code
};

struct Message {
  WindowHandle window = nullptr;
  MessageKind kind = MessageKind::None;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

// The backend calls this for every dispatched message; the game installs its own.
using WindowProcedure = void (*)(const Message&);

class Shell {
 public:
  virtual ~Shell() = default;

  // Milliseconds since an arbitrary start; wraps at 2^32.
  virtual uint32_t Milliseconds() = 0;
  // Takes the oldest waiting message without blocking; false when there is none.
  virtual bool PeekMessage(Message& out) = 0;
  // Returns once a message is waiting (it stays for PeekMessage) or the clock reads `deadline`
  // (a Milliseconds reading), whichever comes first; at once when the deadline has passed.
  virtual void WaitMessageUntil(uint32_t deadline) = 0;
  // Hands a fetched message to its window's procedure.
  virtual void DispatchMessage(const Message& message) = 0;
  virtual void PostQuitMessage(int32_t exitCode) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Modal, OK button, no owner. A null caption means the platform's default title.
  virtual void ShowMessageBox(const char* text, const char* caption) = 0;
};

// The backend in use. The program installs the real one at start; tests install fakes.
Shell& GetShell();
void SetShell(Shell* shell);

}  // namespace platform
