#pragma once
// A window system for tests: windows are numbered records, every call becomes one readable
// line in `log`, the client origin and the cursor are whatever the test sets.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace fakes {

class FakeWindows : public platform::WindowSystem {
 public:
  FakeWindows() : FakeWindows(ownLog_) {}
  // Lines go into another log, so their place among other calls shows.
  explicit FakeWindows(std::vector<std::string>& log) : log(log) {
    platform::SetWindowSystem(this);
  }
  ~FakeWindows() override { platform::SetWindowSystem(nullptr); }

  platform::WindowHandle CreateWindow(const char* title, platform::WindowProcedure procedure,
                                      int32_t x, int32_t y) override;
  void DesktopSize(int32_t* width, int32_t* height) override;
  platform::FrameExtents WindowFrame(platform::WindowHandle window) override;
  void PlaceWindow(platform::WindowHandle window, int32_t x, int32_t y) override;
  void DestroyWindow(platform::WindowHandle window) override;
  void DefaultWindowProcedure(const platform::Message& message) override;
  void SetScreenForm(platform::WindowHandle window, platform::ScreenForm form) override;
  void ClientOrigin(platform::WindowHandle window, int32_t* x, int32_t* y) override;
  void CursorInBackBuffer(platform::WindowHandle window, int32_t* x, int32_t* y) override;
  void ShowSystemCursor(bool show) override;
  bool SystemCursorShown() override { return systemCursorShown; }
  bool SetWindowIcon(platform::WindowHandle window, const char* path) override;

  // Faults.
  bool failCreate = false;

  int32_t desktopWidth = 1920, desktopHeight = 1080;
  platform::FrameExtents frame;
  int32_t originX = 0, originY = 0;
  int32_t cursorX = 0, cursorY = 0;
  bool systemCursorShown = true;

  struct Record {
    std::string title;
    platform::WindowProcedure procedure;
    bool live;
  };
  // Handles are 1 + their index here.
  std::vector<Record> windows;

 private:
  std::vector<std::string> ownLog_;

 public:
  std::vector<std::string>& log;

  // The window's procedure, as a real window system calls it; false for a dead window.
  bool Send(const platform::Message& message);
  Record* Find(platform::WindowHandle window);
};

}  // namespace fakes
