#include "platform/sdl/sdl_backend.h"

#include "platform/registry.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/audio.h"
#include "platform/system/system.h"

namespace platform::sdl {

struct SdlBackend::Parts {
  SdlEvents events;  // first: it brings SDL up
  SdlWindows windows{events};
  SdlPresent present;
  SdlInputHost input;
  SdlAudio audioOutput;
  system::Audio audio{audioOutput, audioOutput};
  system::System system{{events, windows, present, input}};
};

SdlBackend::SdlBackend() : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  InstallAll({&p.system.shell, &p.system.windows, &p.system.graphics, &p.system.input, &p.audio,
              &p.audio, &p.system.dialogs});
}

SdlBackend::~SdlBackend() { UninstallAll(); }

bool SdlBackend::DisplayAvailable() const { return parts_->events.VideoAvailable(); }

}  // namespace platform::sdl
