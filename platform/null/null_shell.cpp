/*
 * Simulates a host's event queue, clock and windows in memory. Messages leave the queue in order,
 * and waiting advances the clock instead of blocking. A window is a heap record whose address,
 * cast to host::NativeWindow*, is its handle, so the window methods reach their data by casting
 * back.
 */
#include "platform/null/null_shell.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/windows.h"

namespace platform::null {
namespace {

// Nothing is checked here: a pointer that will be dereferenced must come from OpenWindow and not
// have been closed yet.
NullWindows::Record* RecordOf(host::NativeWindow* window) {
  return reinterpret_cast<NullWindows::Record*>(window);
}

}  // namespace

bool NullShell::PollEvent(host::Event& out) {
  if (queue.empty()) return false;
  out = host::Event{};
  out.kind = host::EventKind::Message;
  out.message = queue.front();
  queue.pop_front();
  return true;
}

bool NullShell::WaitEvent(host::Event& out, uint32_t timeoutMs) {
  if (PollEvent(out)) return true;
  // The whole timeout passes at once: from 1000, a wait of 16 on an empty queue leaves now at
  // 1016. A queued message returns above without moving the clock.
  now += timeoutMs;
  return false;
}

void NullShell::Report(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  messageBoxes.emplace_back(line);
}

host::NativeWindow* NullWindows::OpenWindow(const char* title, int32_t x, int32_t y, int32_t,
                                            int32_t, bool) {
  auto record = std::make_unique<Record>();
  record->title = title;
  // The given position is the outer frame's, so the client area starts further in: x = 100 with
  // frame.left = 8 gives 108. The unsigned sum wraps on overflow.
  record->clientX =
      static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(frame.left));
  record->clientY =
      static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(frame.top));
  // Each record is its own allocation, so moving its owning pointer into windows_ leaves the
  // address, and with it the handle, unchanged.
  windows_.push_back(std::move(record));
  return reinterpret_cast<host::NativeWindow*>(windows_.back().get());
}

void NullWindows::CloseWindow(host::NativeWindow* window) {
  std::erase_if(windows_,
                [window](const auto& record) { return record.get() == RecordOf(window); });
}

void NullWindows::DesktopSize(int32_t* width, int32_t* height) {
  *width = desktopWidth;
  *height = desktopHeight;
}

void NullWindows::PlaceClient(host::NativeWindow* window, int32_t x, int32_t y) {
  // These are already client coordinates, so no frame is added as it is in OpenWindow.
  RecordOf(window)->clientX = x;
  RecordOf(window)->clientY = y;
}

void NullWindows::SetFullScreen(host::NativeWindow* window, bool fullScreen) {
  RecordOf(window)->form = fullScreen ? ScreenForm::FullScreen : ScreenForm::Window;
}

bool NullWindows::FullScreen(host::NativeWindow* window) {
  return RecordOf(window)->form == ScreenForm::FullScreen;
}

void NullWindows::ClientOrigin(host::NativeWindow* window, int32_t* x, int32_t* y) {
  const Record* record = RecordOf(window);
  // Full screen reports (0, 0) without clearing the stored position, which applies again once the
  // form returns to Window.
  const bool framed = record->form == ScreenForm::Window;
  *x = framed ? record->clientX : 0;
  *y = framed ? record->clientY : 0;
}

void NullWindows::ClientSize(host::NativeWindow*, int32_t* width, int32_t* height) {
  *width = CLIENT_WIDTH;
  *height = CLIENT_HEIGHT;
}

void NullWindows::Pointer(host::NativeWindow* window, int32_t* x, int32_t* y) {
  *x = RecordOf(window)->cursorX;
  *y = RecordOf(window)->cursorY;
}

bool NullWindows::SetIcon(host::NativeWindow* window, const uint32_t*, uint32_t width, uint32_t) {
  RecordOf(window)->iconWidth = width;
  return true;
}

NullWindows::Record* NullWindows::Find(WindowHandle window) {
  return RecordOf(system::NativeWindowOf(window));
}

}  // namespace platform::null
