#pragma once
// SDL's event queue and clock as the hooks the system's shell and dialogs are built on.
// Constructing one brings up SDL's events, timer and, where there is a display, video.
#include <cstdint>

#include "platform/host/events.h"

union SDL_Event;

namespace platform::sdl {

class SdlEvents final : public host::EventHost {
 public:
  SdlEvents();
  ~SdlEvents();
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  // False when there is no display: no window can be opened. SDL's headless video drivers
  // count as no display unless SDL_VIDEODRIVER asked for them.
  bool VideoAvailable() const { return videoAvailable_; }

  uint32_t Milliseconds() override;
  // SDL takes in what the system reported whenever it is polled.
  void Pump() override {}
  bool PollEvent(host::Event& out) override;
  bool WaitEvent(host::Event& out, uint32_t timeoutMs) override;
  void Sleep(uint32_t milliseconds) override;
  void Report(const char* line) override;
  const char* DefaultBoxTitle() override { return "エラー"; }

 private:
  bool videoAvailable_ = false;
};

// The virtual-key code of an SDL key symbol; 0 for keys the game cannot see.
uint32_t VirtualKeyOf(int32_t sdlKeycode);

// False for an event the system has no use for, or one of a window that is not ours.
bool Translate(const SDL_Event& event, host::Event& out);

// Whether video runs on a driver that draws nowhere.
bool HeadlessVideoDriver();

}  // namespace platform::sdl
