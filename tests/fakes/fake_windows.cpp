/*
 * Keeps windows as records in a vector and turns calls into log lines. CreateWindow appends a live
 * record and sends Create through Send; DestroyWindow sends Destroy and then marks the record
 * dead. Both messages reach the record through Find, which refuses null, unknown and dead handles.
 * Size, frame, origin and cursor queries answer from fields the test sets.
 */
#include "fakes/fake_windows.h"

namespace fakes {
namespace {

// Adds one so that the first window gets handle 1 and none gets a null handle.
platform::WindowHandle HandleOf(size_t index) {
  return reinterpret_cast<platform::WindowHandle>(index + 1);
}

std::string Name(platform::WindowHandle window) {
  return "window " + std::to_string(reinterpret_cast<uintptr_t>(window));
}

}  // namespace

platform::WindowHandle FakeWindows::CreateWindow(const char* title,
                                                 platform::WindowProcedure procedure, int32_t x,
                                                 int32_t y) {
  log.push_back(std::string("CreateWindow ") + title + " at " + std::to_string(x) + "," +
                std::to_string(y));
  // The attempt is already logged here; a failure adds no record and sends no message.
  if (failCreate) return nullptr;
  windows.push_back({title, procedure, true});
  platform::WindowHandle window = HandleOf(windows.size() - 1);
  // The record must be in place and live by now, or Send would find no window and drop Create.
  Send({window, platform::MessageKind::Create, 0, 0});
  return window;
}

void FakeWindows::DestroyWindow(platform::WindowHandle window) {
  log.push_back("DestroyWindow " + Name(window));
  if (Find(window) == nullptr) return;
  Send({window, platform::MessageKind::Destroy, 0, 0});
  // Marked dead only after Destroy has gone out, since Send refuses dead windows. The record is
  // looked up again because a procedure that creates a window can move the vector's elements.
  Find(window)->live = false;
}

void FakeWindows::DefaultWindowProcedure(const platform::Message& message) {
  if (message.kind == platform::MessageKind::Close) DestroyWindow(message.window);
}

void FakeWindows::DesktopSize(int32_t* width, int32_t* height) {
  log.push_back("DesktopSize");
  *width = desktopWidth;
  *height = desktopHeight;
}

platform::FrameExtents FakeWindows::WindowFrame(platform::WindowHandle window) {
  log.push_back("WindowFrame " + Name(window));
  return frame;
}

void FakeWindows::PlaceWindow(platform::WindowHandle window, int32_t x, int32_t y) {
  log.push_back("PlaceWindow " + Name(window) + " at " + std::to_string(x) + "," +
                std::to_string(y));
}

void FakeWindows::SetScreenForm(platform::WindowHandle window, platform::ScreenForm form) {
  log.push_back("SetScreenForm " + Name(window) +
                (form == platform::ScreenForm::FullScreen ? " full screen" : " window"));
}

void FakeWindows::ClientOrigin(platform::WindowHandle window, int32_t* x, int32_t* y) {
  log.push_back("ClientOrigin " + Name(window));
  *x = originX;
  *y = originY;
}

void FakeWindows::CursorInBackBuffer(platform::WindowHandle window, int32_t* x, int32_t* y) {
  log.push_back("CursorInBackBuffer " + Name(window));
  *x = cursorX;
  *y = cursorY;
}

void FakeWindows::ShowSystemCursor(bool show) {
  log.push_back(show ? "ShowSystemCursor true" : "ShowSystemCursor false");
  systemCursorShown = show;
}

bool FakeWindows::SetWindowIcon(platform::WindowHandle window, const char* path) {
  log.push_back("SetWindowIcon " + Name(window) + " " + path);
  return Find(window) != nullptr;
}

bool FakeWindows::Send(const platform::Message& message) {
  Record* record = Find(message.window);
  if (record == nullptr) return false;
  if (record->procedure != nullptr) record->procedure(message);
  return true;
}

FakeWindows::Record* FakeWindows::Find(platform::WindowHandle window) {
  const uintptr_t number = reinterpret_cast<uintptr_t>(window);
  // With two live windows, handles 1 and 2 give indices 0 and 1, and 3 gives null. The pointer
  // returned holds only until `windows` grows.
  if (number == 0 || number > windows.size() || !windows[number - 1].live) return nullptr;
  return &windows[number - 1];
}

}  // namespace fakes
