#pragma once
// The shell on SDL: its clock, its event queue turned into our window messages, message
// boxes. Constructing one brings up SDL's events, timer and, where it can, video.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/shell.h"

union SDL_Event;

namespace platform::sdl {

class SdlShell : public Shell {
 public:
  SdlShell();
  ~SdlShell() override;
  SdlShell(const SdlShell&) = delete;
  SdlShell& operator=(const SdlShell&) = delete;

  // False when there is no display: no window can be opened.
  bool VideoAvailable() const { return videoAvailable_; }

  uint32_t Milliseconds() override;
  bool PeekMessage(Message& out) override;
  void DispatchMessage(const Message& message) override;
  void PostQuitMessage(int32_t exitCode) override;
  // Also lets SDL take in what the system reported meanwhile, without serving messages.
  void Sleep(uint32_t milliseconds) override;
  // Text and caption are UTF-8. Shown by our dialog manager; written to standard error when
  // it cannot be shown.
  void ShowMessageBox(const char* text, const char* caption) override;

 private:
  void Translate(const SDL_Event& event);

  bool videoAvailable_ = false;
  bool quitPosted_ = false;
  uint32_t quitCode_ = 0;
  std::deque<Message> queue_;
};

// The Windows virtual-key code of an SDL key symbol; 0 for keys the game cannot see.
uint32_t VirtualKeyOf(int32_t sdlKeycode);

// Shown with a null caption.
inline constexpr const char* DEFAULT_MESSAGE_BOX_TITLE = "エラー";

// What a message box says when no box can be shown: "caption: text", or the text alone
// when the caption is empty.
std::string MessageBoxFallbackLine(const char* text, const char* caption);

}  // namespace platform::sdl
