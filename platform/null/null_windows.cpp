/*
 * Keeps windows as heap records and delivers their create and destroy messages by calling the
 * window procedure directly. A handle is the record's address, but it is looked up among the live
 * records before use, so an unknown one is ignored or answered with zeros, null or false.
 * Procedures run inside CreateWindow and DestroyWindow and can call back into this class.
 */
#include <algorithm>

#include "platform/image/image.h"
#include "platform/null/null_backend.h"

namespace platform::null {
namespace {

WindowHandle HandleOf(NullWindows::Record* record) {
  return reinterpret_cast<WindowHandle>(record);
}

}  // namespace

WindowHandle NullWindows::CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                                       int32_t y) {
  auto record = std::make_unique<Record>();
  record->title = title != nullptr ? title : "";
  record->procedure = procedure;
  record->x = x;
  record->y = y;
  WindowHandle window = HandleOf(record.get());
  // The record has to be listed before the Create message goes out: CallProcedure finds the window
  // by its handle and would otherwise drop the message.
  windows_.push_back(std::move(record));
  CallProcedure(Message{window, MessageKind::Create, 0, 0});
  return window;
}

void NullWindows::DestroyWindow(WindowHandle window) {
  if (Find(window) == nullptr) return;
  // The record is still listed while the procedure handles Destroy, so it can query its window;
  // only afterwards is it erased.
  CallProcedure(Message{window, MessageKind::Destroy, 0, 0});
  std::erase_if(windows_,
                [window](const auto& record) { return HandleOf(record.get()) == window; });
}

void NullWindows::DefaultWindowProcedure(const Message& message) {
  if (message.kind == MessageKind::Close) DestroyWindow(message.window);
}

void NullWindows::DesktopSize(int32_t* width, int32_t* height) {
  *width = desktopWidth;
  *height = desktopHeight;
}

void NullWindows::PlaceWindow(WindowHandle window, int32_t x, int32_t y) {
  if (Record* record = Find(window)) {
    record->x = x;
    record->y = y;
  }
}

void NullWindows::SetScreenForm(WindowHandle window, ScreenForm form) {
  if (Record* record = Find(window)) record->form = form;
}

void NullWindows::ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) {
  const Record* record = Find(window);
  // The record holds the outer position, so the frame is added on reading: x = 100 with frame.left
  // = 8 gives 108. Full screen and unknown handles give (0, 0).
  const bool framed = record != nullptr && record->form == ScreenForm::Window;
  *x = framed ? record->x + frame.left : 0;
  *y = framed ? record->y + frame.top : 0;
}

void NullWindows::CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) {
  const Record* record = Find(window);
  *x = record != nullptr ? record->cursorX : 0;
  *y = record != nullptr ? record->cursorY : 0;
}

bool NullWindows::SetWindowIcon(WindowHandle window, const char* path) {
  Record* record = Find(window);
  image::Image image;
  // The image is loaded only to learn whether the path works; its pixels are dropped and the path
  // is kept. On failure the earlier icon stays.
  if (record == nullptr || !image::LoadTextureImage(path, 0, image)) return false;
  record->icon = path;
  return true;
}

NullWindows::Record* NullWindows::Find(WindowHandle window) {
  for (const auto& record : windows_) {
    if (HandleOf(record.get()) == window) return record.get();
  }
  return nullptr;
}

void NullWindows::CallProcedure(const Message& message) {
  const Record* record = Find(message.window);
  // The procedure may destroy its own window, so record must not be used after this call.
  if (record != nullptr && record->procedure != nullptr) record->procedure(message);
}

}  // namespace platform::null
