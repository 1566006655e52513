#pragma once
// The game's shell, written once over a backend's event queue and clock: the window messages
// made from the backend's events, a quit request served once nothing else waits, dispatch to
// live windows, and message boxes shown by our dialog manager or written where the backend
// says when nobody could see them.
#include <deque>

#include "platform/host/events.h"
#include "platform/shell.h"

namespace platform::system {

class Windows;
class Dialogs;

class Shell final : public platform::Shell {
 public:
  Shell(host::EventHost& events, Windows& windows) : events_(events), windows_(windows) {}

  uint32_t Milliseconds() override { return events_.Milliseconds(); }
  bool PeekMessage(Message& out) override;
  void WaitMessageUntil(uint32_t deadline) override;
  void DispatchMessage(const Message& message) override;
  void PostQuitMessage(int32_t exitCode) override;
  void Sleep(uint32_t milliseconds) override { events_.Sleep(milliseconds); }
  // Text and caption are UTF-8.
  void ShowMessageBox(const char* text, const char* caption) override;

  // The dialogs that message boxes are shown as; none: every box is written out.
  void ShowBoxesWith(Dialogs* dialogs) { dialogs_ = dialogs; }
  // Takes in one event of the backend's: the message it makes, if any, waits in the queue.
  void Take(const host::Event& event);

 private:
  host::EventHost& events_;
  Windows& windows_;
  Dialogs* dialogs_ = nullptr;
  std::deque<Message> queue_;
  bool quitPosted_ = false;
  uint32_t quitCode_ = 0;
};

}  // namespace platform::system
