/*
 * Creates the SDL implementations as one block and installs them in the registry, where the game's
 * getters find them.
 */
#include "platform/sdl/sdl_backend.h"

#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/registry.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace platform::sdl {

// Members are built from top to bottom and destroyed in reverse, so moving one changes when it
// starts and stops: the shell comes first and goes last.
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
  SetShell(&parts_->shell);
  SetWindowSystem(&parts_->windows);
  SetGraphicsApi(&parts_->graphics);
  SetInputApi(&parts_->input);
  SetSoundApi(&parts_->sound);
  SetMusicApi(&parts_->music);
  SetDialogSystem(&parts_->dialogs);
}

// Runs before parts_ is destroyed, so the registry never points at dead objects. It is defined
// here because unique_ptr needs the complete Parts to delete it.
SdlBackend::~SdlBackend() { UninstallAll(); }

bool SdlBackend::DisplayAvailable() const { return parts_->shell.VideoAvailable(); }

}  // namespace platform::sdl
