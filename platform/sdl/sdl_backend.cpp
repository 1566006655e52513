#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/system.h"

namespace platform::sdl {
namespace {

// ALSA tells standard error of every device it cannot open, a dozen lines on a machine without
// a sound card; SDL's result says as much, and the game runs silent without sound.
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// Brought up before SDL loads anything: the libraries it loads later report through it.
struct QuietLibraries {
  QuietLibraries() { snd_lib_error_set_handler(IgnoreAlsa); }
};

}  // namespace

struct SdlBackend::Parts {
  explicit Parts(bool verbose) : audio(verbose) {}

  QuietLibraries quiet;
  SdlEvents events;  // first of SDL: it brings SDL up
  SdlWindows windows{events};
  SdlPresent present;
  SdlInputHost input;
  SdlAudio audio;
  system::System system{{events, windows, present, input, audio, audio}};
};

SdlBackend::SdlBackend(bool verbose) : parts_(std::make_unique<Parts>(verbose)) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::DisplayAvailable() const { return parts_->events.VideoAvailable(); }

void SdlBackend::SetWindowScale(uint32_t scale) { parts_->system.windows.SetWindowScale(scale); }

void SdlBackend::UsableDesktopSize(int32_t* width, int32_t* height) const {
  parts_->system.windows.UsableDesktopSize(width, height);
}

}  // namespace platform::sdl
