#pragma once
// A complete backend with no windowing library: a clock that moves only when told, a message
// queue its owner fills, windows as plain records, our rasteriser drawing into memory and
// message boxes written to standard error, keyboard and mouse fed by their owner, sound and
// music that behave but stay silent, and no dialogs. The game's protocol over them is the
// system's (platform/system/). Headless tools, benchmarks and replays run
// on it, and it gives the same results on every machine.
#include "platform/null/null_audio.h"
#include "platform/null/null_graphics.h"
#include "platform/null/null_input.h"
#include "platform/null/null_shell.h"
#include "platform/system/audio.h"
#include "platform/system/system.h"

namespace platform::null {

// The whole backend; constructing it installs it as the game's, destroying it uninstalls it.
class NullBackend {
 public:
  NullBackend();
  ~NullBackend();
  NullBackend(const NullBackend&) = delete;
  NullBackend& operator=(const NullBackend&) = delete;

  NullWindows windows;
  NullShell shell;
  NullGraphics graphics{windows};
  NullInput input;
  NullSound sound;
  NullMusic music;
  system::Audio audio{sound, music};  // the game's sound and music, over the two above
  system::System system{{shell, windows, graphics, input}};
};

}  // namespace platform::null
