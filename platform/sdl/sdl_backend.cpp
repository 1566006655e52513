#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/system.h"

namespace platform::sdl {

struct SdlBackend::Parts {
  SdlEvents events;  // first: it brings SDL up
  SdlWindows windows{events};
  SdlPresent present;
  SdlInputHost input;
  SdlAudio audio;
  system::System system{{events, windows, present, input, audio, audio}};
};

SdlBackend::SdlBackend() : parts_(std::make_unique<Parts>()) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::DisplayAvailable() const { return parts_->events.VideoAvailable(); }

}  // namespace platform::sdl
