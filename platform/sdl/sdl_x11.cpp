#include "platform/sdl/sdl_x11.h"

// Xlib's headers define names (None, Bool, Status) that our own headers use: kept apart here.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform::sdl {
namespace {

XErrorHandler Previous = nullptr;

int IgnoreLateWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return Previous != nullptr ? Previous(display, error) : 0;
}

}  // namespace

void IgnoreLateWakeupErrors() {
  if (Previous != nullptr) return;
  Previous = XSetErrorHandler(IgnoreLateWakeup);
}

}  // namespace platform::sdl
