#pragma once
// A complete backend with no windowing library, the same on every machine: the clock, queue,
// windows, frames, keyboard, mouse, sound and music are its owner's to move and read, and the
// game's protocol over them is the system's. Headless tools, benchmarks and replays run on it.
#include "platform/null/null_audio.h"
#include "platform/null/null_graphics.h"
#include "platform/null/null_input.h"
#include "platform/null/null_shell.h"
#include "platform/system/system.h"

namespace platform::null {

// The whole backend; constructing it installs it as the game's, destroying it uninstalls it.
struct NullBackend {
  NullWindows windows;
  NullShell shell;
  NullGraphics graphics{windows};
  NullInput input;
  NullSound sound;
  NullMusic music;
  system::System system{{shell, windows, graphics, input, sound, music}};
};

}  // namespace platform::null
