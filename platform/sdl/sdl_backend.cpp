#include "platform/sdl/sdl_backend.h"

#include "platform/registry.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

struct SdlBackend::Parts {
  SdlShell shell;
  SdlWindowSystem windows;
  SdlGraphicsApi graphics;
  SdlInputApi input;  // after the shell, which brings SDL's events up
  SdlSoundApi sound;
  SdlMusicApi music;
  SdlDialogSystem dialogs;
};

SdlBackend::SdlBackend() : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  InstallAll({&p.shell, &p.windows, &p.graphics, &p.input, &p.sound, &p.music, &p.dialogs});
}

SdlBackend::~SdlBackend() { UninstallAll(); }

bool SdlBackend::DisplayAvailable() const { return parts_->shell.VideoAvailable(); }

}  // namespace platform::sdl
