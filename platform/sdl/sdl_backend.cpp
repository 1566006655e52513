#include "platform/sdl/sdl_backend.h"

#include "platform/graphics.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace platform::sdl {

struct SdlBackend::Parts {
  SdlShell shell;
  SdlWindowSystem windows;
  SdlGraphicsApi graphics;
};

SdlBackend::SdlBackend() : parts_(std::make_unique<Parts>()) {
  SetShell(&parts_->shell);
  SetWindowSystem(&parts_->windows);
  SetGraphicsApi(&parts_->graphics);
}

SdlBackend::~SdlBackend() {
  SetGraphicsApi(nullptr);
  SetWindowSystem(nullptr);
  SetShell(nullptr);
}

bool SdlBackend::DisplayAvailable() const { return parts_->shell.VideoAvailable(); }

}  // namespace platform::sdl
