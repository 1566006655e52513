#pragma once
// The null clock, event queue and windows: a clock that moves only when told, a queue of
// window messages its owner fills, windows as plain records, and message boxes written to
// standard error.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/system/windows.h"

namespace platform::null {

class NullShell final : public host::EventHost {
 public:
  // Reads `now`; only the owner and waiting move it.
  uint32_t Milliseconds() override { return now; }
  void Pump() override {
    if (onPeek) onPeek();
  }
  // The oldest queued message, as it is.
  bool PollEvent(host::Event& out) override {
    if (queue.empty()) return false;
    out = host::Event{};
    out.kind = host::EventKind::Message;
    out.message = queue.front();
    queue.pop_front();
    return true;
  }
  // Nobody waits on a clock that stands still: waiting moves it on.
  bool WaitEvent(host::Event& out, uint32_t timeoutMs) override {
    if (PollEvent(out)) return true;
    now += timeoutMs;
    return false;
  }
  void Sleep(uint32_t milliseconds) override { now += milliseconds; }
  void Report(const char* line) override {
    std::fprintf(stderr, "%s\n", line);
    messageBoxes.emplace_back(line);
  }
  const char* DefaultBoxTitle() override { return ""; }

  uint32_t now = 0;
  std::deque<Message> queue;
  // Runs at the start of every PeekMessage, before the queue is looked at: once a loop pass.
  std::function<void()> onPeek;
  // Every box shown, as written to standard error: "caption: text", the text alone for an
  // empty caption.
  std::vector<std::string> messageBoxes;
};

// Windows as records: placed and sized where asked, framed by `frame`, the cursor where the
// owner puts it. Full screen shows the picture unscaled at the desktop's corner. No dialog can
// be worked and nobody sees a box.
class NullWindows final : public host::WindowHost {
 public:
  struct Record {
    std::string title;
    ScreenForm form = ScreenForm::Window;
    int32_t clientX = 0, clientY = 0;                      // in the window form
    int32_t width = CLIENT_WIDTH, height = CLIENT_HEIGHT;  // the window form's client area
    // Client pixels, set by the owner: back-buffer pixels in full screen and in a window of
    // 640x480.
    int32_t cursorX = 0, cursorY = 0;
    uint32_t iconWidth = 0;
  };

  int32_t desktopWidth = 1920, desktopHeight = 1080;
  FrameExtents frame;

  bool ModalDialogs() override { return false; }
  bool Seen() override { return false; }
  host::NativeWindow* OpenWindow(const char* title, int32_t x, int32_t y, int32_t width,
                                 int32_t height, bool, bool) override {
    Record& record = records_.emplace_back();
    record.title = title;
    record.width = width;
    record.height = height;
    record.clientX = static_cast<int32_t>(uint32_t(x) + uint32_t(frame.left));
    record.clientY = static_cast<int32_t>(uint32_t(y) + uint32_t(frame.top));
    return reinterpret_cast<host::NativeWindow*>(&record);
  }
  void CloseWindow(host::NativeWindow* window) override {
    records_.remove_if([window](const Record& record) { return &record == Of(window); });
  }
  void ShowWindow(host::NativeWindow*, bool) override {}
  void DesktopSize(int32_t* width, int32_t* height) override {
    *width = desktopWidth;
    *height = desktopHeight;
  }
  FrameExtents Frame(host::NativeWindow*) override { return frame; }
  void PlaceClient(host::NativeWindow* window, int32_t x, int32_t y) override {
    Of(window)->clientX = x;
    Of(window)->clientY = y;
  }
  void SetFullScreen(host::NativeWindow* window, bool fullScreen, int32_t width,
                     int32_t height) override {
    Of(window)->form = fullScreen ? ScreenForm::FullScreen : ScreenForm::Window;
    if (fullScreen) return;
    Of(window)->width = width;
    Of(window)->height = height;
  }
  bool FullScreen(host::NativeWindow* window) override {
    return Of(window)->form == ScreenForm::FullScreen;
  }
  // Full screen starts at the desktop's corner.
  void ClientOrigin(host::NativeWindow* window, int32_t* x, int32_t* y) override {
    *x = FullScreen(window) ? 0 : Of(window)->clientX;
    *y = FullScreen(window) ? 0 : Of(window)->clientY;
  }
  void ClientSize(host::NativeWindow* window, int32_t* width, int32_t* height) override {
    *width = FullScreen(window) ? CLIENT_WIDTH : Of(window)->width;
    *height = FullScreen(window) ? CLIENT_HEIGHT : Of(window)->height;
  }
  void Pointer(host::NativeWindow* window, int32_t* x, int32_t* y) override {
    *x = Of(window)->cursorX;
    *y = Of(window)->cursorY;
  }
  void ShowPointer(bool show) override { pointerShown_ = show; }
  bool PointerShown() override { return pointerShown_; }
  bool SetIcon(host::NativeWindow* window, const uint32_t*, uint32_t width, uint32_t) override {
    Of(window)->iconWidth = width;
    return true;
  }

  // The record of a live window of the installed window system; null for any other handle.
  Record* Find(WindowHandle window) { return Of(system::NativeWindowOf(window)); }

 private:
  static Record* Of(host::NativeWindow* window) { return reinterpret_cast<Record*>(window); }

  std::list<Record> records_;
  bool pointerShown_ = true;
};

}  // namespace platform::null
