#pragma once
// A shell for tests: a clock that moves only when told, a message queue the test fills,
// and a record of message boxes, sleeps and waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace fakes {

class FakeShell : public platform::Shell {
 public:
  struct Wait {
    uint32_t clock;  // `now` when the wait began
    uint32_t deadline;
  };
  struct MessageBoxCall {
    std::string text;
    bool hasCaption;
    std::string caption;
  };

  FakeShell() { platform::SetShell(this); }
  ~FakeShell() override { platform::SetShell(nullptr); }

  uint32_t Milliseconds() override;
  bool PeekMessage(platform::Message& out) override;
  void WaitMessageUntil(uint32_t deadline) override;
  void DispatchMessage(const platform::Message& message) override;
  void PostQuitMessage(int32_t exitCode) override;
  void Sleep(uint32_t milliseconds) override;
  void ShowMessageBox(const char* text, const char* caption) override;

  // The clock: each reading returns `now`, then runs onRead (which may move it).
  uint32_t now = 0;
  std::function<void()> onRead;
  uint32_t reads = 0;

  // Runs at the start of every PeekMessage, before the queue is looked at: a main-loop pass.
  std::function<void()> onPeek;
  std::deque<platform::Message> queue;
  std::vector<platform::Message> dispatched;
  platform::WindowProcedure procedure = nullptr;  // called on dispatch when set
  std::vector<uint32_t> sleeps;
  std::function<void()> onSleep;  // runs after each sleep is recorded
  std::vector<MessageBoxCall> messageBoxes;
  // Every wait returns at once, the clock unmoved, unless onWait moves it or fills the queue.
  std::vector<Wait> waits;
  std::function<void(uint32_t deadline)> onWait;  // runs after each wait is recorded
};

}  // namespace fakes
