#pragma once
// The null clock, event queue and windows: a clock that moves only when told, a queue of
// window messages its owner fills, windows as plain records, and message boxes written to
// standard error.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/events.h"
#include "platform/host/window.h"
#include "platform/window.h"

namespace platform::system {
class Windows;
}

namespace platform::null {

class NullShell final : public host::EventHost {
 public:
  // Reads `now`; only the owner and Sleep move it.
  uint32_t Milliseconds() override { return now; }
  void Pump() override {
    if (onPeek) onPeek();
  }
  // The oldest queued message, as it is.
  bool PollEvent(host::Event& out) override;
  // Nobody waits on a clock that stands still: waiting moves it on.
  bool WaitEvent(host::Event& out, uint32_t timeoutMs) override;
  void Sleep(uint32_t milliseconds) override { now += milliseconds; }
  void Report(const char* line) override;
  const char* DefaultBoxTitle() override { return ""; }

  uint32_t now = 0;
  std::deque<Message> queue;
  // Runs at the start of every PeekMessage, before the queue is looked at: once a loop pass.
  std::function<void()> onPeek;
  // Every box shown, as written to standard error: "caption: text", the text alone for an
  // empty caption.
  std::vector<std::string> messageBoxes;
};

// Windows as records: placed where asked, framed by `frame`, the cursor where the owner puts it.
// No dialog can be worked and nobody sees a box.
class NullWindows final : public host::WindowHost {
 public:
  struct Record {
    std::string title;
    ScreenForm form = ScreenForm::Window;
    int32_t clientX = 0, clientY = 0;  // in the window form
    int32_t cursorX = 0, cursorY = 0;  // back-buffer pixels, set by the owner
    uint32_t iconWidth = 0;
  };

  int32_t desktopWidth = 1920, desktopHeight = 1080;
  FrameExtents frame;

  bool ModalDialogs() override { return false; }
  bool Seen() override { return false; }
  host::NativeWindow* OpenWindow(const char* title, int32_t x, int32_t y, int32_t width,
                                 int32_t height, bool shown) override;
  void CloseWindow(host::NativeWindow* window) override;
  void ShowWindow(host::NativeWindow*, bool) override {}
  void DesktopSize(int32_t* width, int32_t* height) override;
  FrameExtents Frame(host::NativeWindow*) override { return frame; }
  void PlaceClient(host::NativeWindow* window, int32_t x, int32_t y) override;
  void SetFullScreen(host::NativeWindow* window, bool fullScreen) override;
  bool FullScreen(host::NativeWindow* window) override;
  // Inside the frame in the window form; full screen starts at the desktop's corner.
  void ClientOrigin(host::NativeWindow* window, int32_t* x, int32_t* y) override;
  // The picture is never scaled: the cursor is in back-buffer pixels already.
  void ClientSize(host::NativeWindow*, int32_t* width, int32_t* height) override;
  void Pointer(host::NativeWindow* window, int32_t* x, int32_t* y) override;
  void ShowPointer(bool show) override { pointerShown_ = show; }
  bool PointerShown() override { return pointerShown_; }
  bool SetIcon(host::NativeWindow* window, const uint32_t*, uint32_t width, uint32_t) override;

  // The record of a live window of the installed window system; null for any other handle.
  Record* Find(WindowHandle window);

 private:
  std::vector<std::unique_ptr<Record>> windows_;
  bool pointerShown_ = true;
};

}  // namespace platform::null
