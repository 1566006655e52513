#include "platform/system/shell.h"

#include <string>

#include "platform/system/dialogs.h"
#include "platform/system/windows.h"

namespace platform::system {

bool Shell::PeekMessage(Message& out) {
  events_.Pump();
  host::Event event;
  while (queue_.empty() && events_.PollEvent(event)) Take(event);
  if (queue_.empty() && quitPosted_) {
    // A queue may stop at the point of its last look; whatever came after is waiting too.
    while (queue_.empty() && events_.PollEvent(event)) Take(event);
  }
  if (queue_.empty()) {
    // A quit request waits until nothing else is waiting, so keys already pressed still act.
    if (!quitPosted_) return false;
    quitPosted_ = false;
    out = Message{nullptr, MessageKind::Quit, quitCode_, 0};
    return true;
  }
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void Shell::WaitMessageUntil(uint32_t deadline) {
  host::Event event;
  while (queue_.empty() && !quitPosted_) {
    // Signed: a deadline just behind the clock has passed, it is not 49 days ahead.
    const int32_t left = static_cast<int32_t>(deadline - events_.Milliseconds());
    if (left <= 0) return;
    // An event that makes no message (a pointer move) leaves the wait going.
    if (events_.WaitEvent(event, static_cast<uint32_t>(left))) Take(event);
  }
}

void Shell::Take(const host::Event& event) {
  if (event.kind == host::EventKind::Message) {
    queue_.push_back(event.message);
    return;
  }
  // What belongs to no window (the process asked to end, a key before the focus is known) is
  // the first window's: asked to end, it closes as if its close box were pressed.
  const WindowHandle window =
      event.window == nullptr ? windows_.Oldest() : windows_.HandleOf(event.window);
  if (window == nullptr) return;
  auto post = [&](MessageKind kind, uint32_t wParam = 0) {
    queue_.push_back(Message{window, kind, wParam, 0});
  };
  switch (event.kind) {
    case host::EventKind::Quit:
    case host::EventKind::Close: post(MessageKind::Close); break;
    // The window system's own keys (its menu, its shortcuts) are no KeyDown of the window.
    case host::EventKind::KeyDown:
      if (event.key != 0 && !event.systemKey) post(MessageKind::KeyDown, event.key);
      break;
    case host::EventKind::Shown:
      if (windows_.FirstShowing(window)) post(MessageKind::ActivateApp, 1);
      break;
    case host::EventKind::FocusGained: post(MessageKind::ActivateApp, 1); break;
    case host::EventKind::FocusLost: post(MessageKind::ActivateApp, 0); break;
    default: break;
  }
}

void Shell::DispatchMessage(const Message& message) { windows_.CallProcedure(message); }

void Shell::PostQuitMessage(int32_t exitCode) {
  quitPosted_ = true;
  quitCode_ = static_cast<uint32_t>(exitCode);
}

void Shell::ShowMessageBox(const char* text, const char* caption) {
  const std::string title = caption != nullptr ? caption : events_.DefaultBoxTitle();
  const std::string body = text != nullptr ? text : "";
  if (dialogs_ != nullptr && dialogs_->ShowMessageBox(body.c_str(), title.c_str())) return;
  events_.Report((title.empty() ? body : title + ": " + body).c_str());
}

}  // namespace platform::system
