/*
 * Answers shell calls from plain fields a test sets and records them for it to read. Hooks run
 * inside the calls, so a test can move the clock or queue messages mid-loop.
 */
#include "fakes/fake_shell.h"

namespace fakes {

uint32_t FakeShell::Milliseconds() {
  // Taken before onRead: if the hook moves `now` from 10 to 20, this call still returns 10.
  const uint32_t reading = now;
  ++reads;
  if (onRead) onRead();
  return reading;
}

bool FakeShell::PeekMessage(platform::Message& out) {
  if (onPeek) onPeek();
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

void FakeShell::WaitMessageUntil(uint32_t deadline) {
  waits.push_back({now, deadline});
  if (onWait) onWait(deadline);
}

void FakeShell::DispatchMessage(const platform::Message& message) {
  dispatched.push_back(message);
  if (procedure != nullptr) procedure(message);
}

void FakeShell::PostQuitMessage(int32_t exitCode) {
  platform::Message quit;
  quit.kind = platform::MessageKind::Quit;
  quit.wParam = static_cast<uint32_t>(exitCode);
  // Joins the back, so messages already queued come out first.
  queue.push_back(quit);
}

void FakeShell::Sleep(uint32_t milliseconds) {
  sleeps.push_back(milliseconds);
  if (onSleep) onSleep();
}

void FakeShell::ShowMessageBox(const char* text, const char* caption) {
  messageBoxes.push_back({text, caption != nullptr, caption != nullptr ? caption : ""});
}

}  // namespace fakes
