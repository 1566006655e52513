#pragma once
// The null clock, message queue and windows: moved and filled by their owner.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/shell.h"
#include "platform/window.h"

namespace platform::null {

class NullWindows;

class NullShell final : public Shell {
 public:
  explicit NullShell(NullWindows& windows) : windows_(windows) {}

  // Reads `now`; only the owner and Sleep move it.
  uint32_t Milliseconds() override { return now; }
  // The oldest queued message; once the queue is empty, a posted quit.
  bool PeekMessage(Message& out) override;
  // To the procedure of the message's window, when that window is live.
  void DispatchMessage(const Message& message) override;
  void PostQuitMessage(int32_t exitCode) override;
  // Nobody waits on a clock that stands still: sleeping moves it on.
  void Sleep(uint32_t milliseconds) override { now += milliseconds; }
  // "caption: text" (the text alone for an empty caption) on standard error.
  void ShowMessageBox(const char* text, const char* caption) override;

  uint32_t now = 0;
  std::deque<Message> queue;
  // Runs at the start of every PeekMessage, before the queue is looked at: once a loop pass.
  std::function<void()> onPeek;
  // Every box shown, as written to standard error.
  std::vector<std::string> messageBoxes;

 private:
  NullWindows& windows_;
  bool quitPosted_ = false;
  uint32_t quitCode_ = 0;
};

class NullWindows final : public WindowSystem {
 public:
  struct Record {
    std::string title;
    WindowProcedure procedure = nullptr;
    ScreenForm form = ScreenForm::Window;
    int32_t x = 0, y = 0;              // the window form's outer top-left corner
    int32_t cursorX = 0, cursorY = 0;  // back-buffer pixels, set by the owner
    std::string icon;
  };

  // The desktop the windows are placed on, and the frame drawn round each in the window form.
  int32_t desktopWidth = 1920, desktopHeight = 1080;
  FrameExtents frame;

  WindowHandle CreateWindow(const char* title, WindowProcedure procedure, int32_t x,
                            int32_t y) override;
  void DestroyWindow(WindowHandle window) override;
  void DefaultWindowProcedure(const Message& message) override;
  void DesktopSize(int32_t* width, int32_t* height) override;
  FrameExtents WindowFrame(WindowHandle) override { return frame; }
  void PlaceWindow(WindowHandle window, int32_t x, int32_t y) override;
  void SetScreenForm(WindowHandle window, ScreenForm form) override;
  // Inside the frame in the window form; full screen starts at the desktop's corner.
  void ClientOrigin(WindowHandle window, int32_t* x, int32_t* y) override;
  void CursorInBackBuffer(WindowHandle window, int32_t* x, int32_t* y) override;
  void ShowSystemCursor(bool show) override { systemCursorShown_ = show; }
  bool SystemCursorShown() override { return systemCursorShown_; }
  // Records the path when the file is a readable texture.
  bool SetWindowIcon(WindowHandle window, const char* path) override;

  // Null for a handle that is not a live window of ours.
  Record* Find(WindowHandle window);
  void CallProcedure(const Message& message);

 private:
  std::vector<std::unique_ptr<Record>> windows_;
  bool systemCursorShown_ = true;
};

}  // namespace platform::null
