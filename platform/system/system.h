#pragma once
// The game's protocol written once over a backend's hooks: the shell, the window system, the
// graphics, the dialogs, the input, the sound and the music. A backend makes one from its
// hooks; it is the game's while it lives.
#include "platform/host/audio.h"
#include "platform/host/events.h"
#include "platform/host/input.h"
#include "platform/host/present.h"
#include "platform/host/window.h"
#include "platform/registry.h"
#include "platform/system/audio.h"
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
  host::AudioOutput& audio;
  host::MusicOutput& synthesizer;
};

struct System {
  explicit System(const Hooks& hooks)
      : windows(hooks.windows),
        shell(hooks.events, windows),
        graphics(hooks.present, windows),
        dialogs(hooks.windows, hooks.events, hooks.present, shell),
        input(hooks.input, windows),
        audio(hooks.audio, hooks.synthesizer) {
    shell.ShowBoxesWith(&dialogs);
    InstallAll({&shell, &windows, &graphics, &input, &audio, &audio, &dialogs});
  }
  ~System() { UninstallAll(); }
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  Windows windows;
  Shell shell;
  Graphics graphics;
  Dialogs dialogs;
  Input input;
  Audio audio;
};

}  // namespace platform::system
