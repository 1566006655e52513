#pragma once
// The game's protocol written once over a backend's hooks: the shell, the window system, the
// graphics, the dialogs and the input. A backend makes one from its hooks and installs it.
#include "platform/host/events.h"
#include "platform/host/input.h"
#include "platform/host/present.h"
#include "platform/host/window.h"
#include "platform/system/dialogs.h"
#include "platform/system/graphics.h"
#include "platform/system/input.h"
#include "platform/system/shell.h"
#include "platform/system/windows.h"

namespace platform::system {

struct Hooks {
  host::EventHost& events;
  host::WindowHost& windows;
  host::PresentHost& present;
  host::InputHost& input;
};

struct System {
  explicit System(const Hooks& hooks)
      : windows(hooks.windows),
        shell(hooks.events, windows),
        graphics(hooks.present, windows),
        dialogs(hooks.windows, hooks.events, hooks.present, shell),
        input(hooks.input, windows) {
    shell.ShowBoxesWith(&dialogs);
  }
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  Windows windows;
  Shell shell;
  Graphics graphics;
  Dialogs dialogs;
  Input input;
};

}  // namespace platform::system
