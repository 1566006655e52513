#pragma once
// The program's one way into SDL: constructing the backend brings SDL up and installs the
// game's protocol over SDL's events, windows, presenters, input and audio; destroying it takes
// them down again. Holds no SDL type, so the composition root needs no SDL header.
#include <memory>

namespace platform::sdl {

class SdlBackend {
 public:
  // Quiet on standard error where nothing is wrong for the game; `verbose` also tells what it
  // goes without (no sound output).
  explicit SdlBackend(bool verbose = false);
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
