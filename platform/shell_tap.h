#pragma once
// Watching what the installed shell hands out without changing it: a tap goes over the shell
// while it lives, passes every call through, and tells its observer of each message taken.
#include <functional>

#include "platform/shell.h"

namespace platform {

class ShellTap final : public Shell {
 public:
  using Observer = std::function<void(const Message&)>;

  // Installs itself over the installed shell; `seen` hears of every message PeekMessage
  // takes, before whoever asked gets it.
  explicit ShellTap(Observer seen);
  // The shell it went over installed again: taps go in the reverse order they came.
  ~ShellTap() override;
  ShellTap(const ShellTap&) = delete;
  ShellTap& operator=(const ShellTap&) = delete;

  uint32_t Milliseconds() override { return inner_.Milliseconds(); }
  bool PeekMessage(Message& out) override;
  void WaitMessageUntil(uint32_t deadline) override { inner_.WaitMessageUntil(deadline); }
  void DispatchMessage(const Message& message) override { inner_.DispatchMessage(message); }
  void PostQuitMessage(int32_t exitCode) override { inner_.PostQuitMessage(exitCode); }
  void Sleep(uint32_t milliseconds) override { inner_.Sleep(milliseconds); }
  void ShowMessageBox(const char* text, const char* caption) override {
    inner_.ShowMessageBox(text, caption);
  }

 private:
  Shell& inner_;
  Observer seen_;
};

}  // namespace platform
