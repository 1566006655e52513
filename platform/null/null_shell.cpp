#include <cstdio>

#include "platform/null/null_backend.h"
#include "platform/registry.h"

namespace platform::null {

bool NullShell::PeekMessage(Message& out) {
  if (onPeek) onPeek();
  if (queue.empty()) {
    // A quit request waits until nothing else is waiting, as a real queue serves it.
    if (!quitPosted_) return false;
    quitPosted_ = false;
    out = Message{nullptr, MessageKind::Quit, quitCode_, 0};
    return true;
  }
  out = queue.front();
  queue.pop_front();
  return true;
}

void NullShell::DispatchMessage(const Message& message) { windows_.CallProcedure(message); }

void NullShell::PostQuitMessage(int32_t exitCode) {
  quitPosted_ = true;
  quitCode_ = static_cast<uint32_t>(exitCode);
}

void NullShell::ShowMessageBox(const char* text, const char* caption) {
  const std::string body = text != nullptr ? text : "";
  const std::string title = caption != nullptr ? caption : "";
  std::string line = title.empty() ? body : title + ": " + body;
  std::fprintf(stderr, "%s\n", line.c_str());
  messageBoxes.push_back(std::move(line));
}

NullBackend::NullBackend() {
  InstallAll({&shell, &windows, &graphics, &input, &sound, &music, &dialogs});
}

NullBackend::~NullBackend() { UninstallAll(); }

}  // namespace platform::null
