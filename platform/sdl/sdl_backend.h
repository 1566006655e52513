#pragma once
// The program's one way into SDL: constructing the backend brings SDL up and installs the
// game's protocol over SDL's events, windows, presenters, input and audio; destroying it takes
// them down again. Holds no SDL type, so the composition root needs no SDL header.
#include <cstdint>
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

  // The game's window, made from now on, opens with a client area of `scale` times 640 x 480
  // and comes back to it from full screen; the picture is shown that many times its size.
  void SetWindowScale(uint32_t scale);
  // The desktop's part that windows may cover, without panels, in desktop points; zeros when
  // it cannot be known.
  void UsableDesktopSize(int32_t* width, int32_t* height) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::sdl
