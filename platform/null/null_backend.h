#pragma once
// A complete backend with no windowing library: a clock that moves only when told, a message
// queue its owner fills, windows as plain records, our rasteriser drawing into memory and
// message boxes written to standard error, keyboard and mouse fed by their owner, sound and
// music that behave but stay silent, and no dialogs. Headless tools, benchmarks and replays run
// on it, and it gives the same results on every machine.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/shell.h"
#include "platform/sound.h"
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

// Devices are our raster devices themselves: RasterBackBuffer reads what a frame drew.
class NullGraphics final : public GraphicsApi {
 public:
  explicit NullGraphics(NullWindows& windows);
  ~NullGraphics() override;

  GraphicsSystem* CreateGraphicsSystem(uint32_t sdkVersion) override;
  Result CreateFrameBracket(GraphicsDevice* device, FrameBracket** out) override;
  Result CreateTextureFromFile(GraphicsDevice* device, const char* path,
                               const TextureLoadParams& params, Texture** out) override;
  // Our fonts, drawing through the raster device like the SDL backend's.
  Result CreateFont(GraphicsDevice* device, const FontDesc& desc, Font** out) override;

  // What GetAdapterDisplayMode reports (the desktop's size is the window system's).
  PixelFormat desktopFormat = PixelFormat::X8R8G8B8;
  // What the devices' cooperative-level test answers: the owner loses and restores them.
  Result cooperativeLevel = RESULT_OK;
  // Frames presented by every device so far.
  uint64_t presentedFrames = 0;

  class Presenter;

 private:
  NullWindows& windows_;
  std::unique_ptr<Presenter> presenter_;
};

// Keyboard and mouse whose state the owner sets; the cursor is the window record's.
class NullInput final : public InputApi {
 public:
  explicit NullInput(NullWindows& windows) : windows_(windows) {}

  Result CreateInputSystem(uint32_t version, InputSystem** out) override;
  // The window's client origin plus its record's cursor.
  void CursorPosition(WindowHandle window, int32_t* x, int32_t* y) override;

  // What the devices read: KEY_DOWN in a key's byte while it is down, the mouse buttons as
  // they are, and the wheel movement not read yet, which a successful mouse read takes.
  uint8_t keys[KEY_STATE_SIZE] = {};
  uint8_t mouseButtons[MOUSE_BUTTON_COUNT] = {};
  int32_t wheel = 0;
  // While false, foreground devices cannot be acquired and lose their acquisition.
  bool foreground = true;

 private:
  NullWindows& windows_;
};

// A device that takes every playable buffer and keeps its samples; playing only counts.
class NullSound final : public SoundApi {
 public:
  Result CreateSoundDevice(SoundDevice** out) override;

  // Buffers made and not yet released, and every Play so far.
  int32_t liveBuffers = 0;
  uint64_t plays = 0;
};

// A performance that "plays" any segment its loader made, and a loader that makes one of any
// file it can open.
class NullMusic final : public MusicApi {
 public:
  MusicPerformance* CreatePerformance() override;
  MusicLoader* CreateLoader() override;

  // The file of the segment playing ("" when none) and its repeats.
  std::string playing;
  uint32_t playingRepeats = 0;
};

// There is no screen to show a dialog on: every dialog fails to appear, and its procedure is
// never called.
class NullDialogs final : public DialogSystem {
 public:
  int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure, intptr_t) override {
    refused.push_back(dialogTemplate.resourceId);
    return -1;
  }
  void EndDialog(DialogHandle, int32_t) override {}
  void CheckButton(DialogHandle, int32_t, bool) override {}
  bool ButtonChecked(DialogHandle, int32_t) override { return false; }

  // The resource id of every dialog asked for.
  std::vector<int32_t> refused;
};

// The whole backend; constructing it installs it as the game's, destroying it uninstalls it.
class NullBackend {
 public:
  NullBackend();
  ~NullBackend();
  NullBackend(const NullBackend&) = delete;
  NullBackend& operator=(const NullBackend&) = delete;

  NullWindows windows;
  NullShell shell{windows};
  NullGraphics graphics{windows};
  NullInput input{windows};
  NullSound sound;
  NullMusic music;
  NullDialogs dialogs;
};

}  // namespace platform::null
