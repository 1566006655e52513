#pragma once
// The program's one way into SDL: constructing the backend brings SDL up and installs its
// shell, window system, graphics, input, sound, music and dialogs as the game's; destroying it
// takes them down again. Holds no SDL type, so the composition root needs no SDL header.
#include <memory>

namespace platform::sdl {

class SdlBackend {
 public:
  SdlBackend();
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when there is no display to open a window on. SDL's headless video drivers count
  // as no display unless SDL_VIDEODRIVER asked for them.
  bool DisplayAvailable() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::sdl
