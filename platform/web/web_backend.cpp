#include "platform/web/web_backend.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/host/audio.h"
#include "platform/host/events.h"
#include "platform/host/input.h"
#include "platform/host/present.h"
#include "platform/host/window.h"
#include "platform/scale/scale.h"
#include "platform/system/letterbox.h"
#include "platform/system/system.h"
#include "platform/system/windows.h"
#include "platform/web/web_page.h"

namespace platform::host {

// A window on the page: a picture of its size on the one canvas while it is the top one.
struct NativeWindow {
  int32_t width = 0, height = 0;
  bool shown = false;
  uint64_t raised = 0;  // when it was last shown: the latest shown window is on top
  // The device pixels its last picture was shown in, the canvas's own; none before the first.
  int32_t shownWidth = 0, shownHeight = 0;
};

}  // namespace platform::host

namespace platform::web {
namespace {

using host::NativeWindow;

constexpr uint32_t KEY_F10 = 121;
constexpr uint32_t KEY_ALT = 18;

// The windows and the one canvas: the page shows the window shown last.
class WebWindows final : public host::WindowHost {
 public:
  bool ModalDialogs() override { return true; }
  bool Seen() override { return true; }

  // The page has its own title.
  NativeWindow* OpenWindow(const char*, int32_t, int32_t, int32_t width, int32_t height, bool shown,
                           bool) override {
    auto window = std::make_unique<NativeWindow>();
    window->width = width;
    window->height = height;
    windows_.push_back(std::move(window));
    if (shown) ShowWindow(windows_.back().get(), true);
    return windows_.back().get();
  }

  void CloseWindow(NativeWindow* window) override {
    std::erase(newlyShown_, window);
    std::erase_if(windows_, [window](const auto& held) { return held.get() == window; });
  }

  void ShowWindow(NativeWindow* window, bool shown) override {
    window->shown = shown;
    if (shown) {
      window->raised = ++raises_;
      newlyShown_.push_back(window);
    }
  }

  void DesktopSize(int32_t* width, int32_t* height) override {
    double devicePixels = 1;
    PageViewport(width, height, &devicePixels);
  }

  // The page draws no frame round its canvas, and places it itself.
  FrameExtents Frame(NativeWindow*) override { return {}; }
  void PlaceClient(NativeWindow*, int32_t, int32_t) override {}
  // The canvas keeps its picture's size either way; the page sizes what shows it.
  void SetFullScreen(NativeWindow*, bool fullScreen, int32_t, int32_t) override {
    SetPageFullScreen(fullScreen);
  }
  bool FullScreen(NativeWindow*) override { return PageFullScreen(); }
  void ClientOrigin(NativeWindow*, int32_t* x, int32_t* y) override { *x = *y = 0; }

  // The pointer is mapped to the picture's pixels as its events arrive, so a window's client
  // area is its picture, whatever size the page shows it at.
  void ClientSize(NativeWindow* window, int32_t* width, int32_t* height) override {
    *width = window->width;
    *height = window->height;
  }

  void Pointer(NativeWindow*, int32_t* x, int32_t* y) override {
    *x = pointerX;
    *y = pointerY;
  }

  void ShowPointer(bool show) override {
    pointerShown_ = show;
    ShowPagePointer(show);
  }
  bool PointerShown() override { return pointerShown_; }
  // The window's icon is the page's.
  bool SetIcon(NativeWindow*, const uint32_t* argb, uint32_t width, uint32_t height) override {
    SetPageIcon(argb, width, height);
    return true;
  }

  NativeWindow* Top() const {
    NativeWindow* top = nullptr;
    for (const auto& window : windows_) {
      if (window->shown && (top == nullptr || window->raised > top->raised)) top = window.get();
    }
    return top;
  }

  // The windows shown since the last call, each once, for their Shown events.
  std::vector<NativeWindow*> TakeNewlyShown() { return std::exchange(newlyShown_, {}); }

  int32_t pointerX = 0, pointerY = 0;

 private:
  std::vector<std::unique_ptr<NativeWindow>> windows_;
  std::vector<NativeWindow*> newlyShown_;
  uint64_t raises_ = 0;
  bool pointerShown_ = true;
};

// Keyboard and mouse state as the page's events leave it.
class WebInput final : public host::InputHost {
 public:
  explicit WebInput(const WebWindows& windows) : windows_(windows) {}

  bool KeyDown(uint8_t code) const override { return keysDown_[code]; }
  bool ButtonDown(uint32_t button) const override { return buttonsDown_[button]; }
  bool HasForeground(WindowHandle window) const override {
    const NativeWindow* top = windows_.Top();
    return active && top != nullptr && system::NativeWindowOf(window) == top;
  }

  void Observe(const PageEvent& event) {
    host::InputListener* const listener = this->listener();
    switch (event.kind) {
      case PageEventKind::KeyDown:
      case PageEventKind::KeyUp:
        if (event.code == 0) break;
        keysDown_[event.code] = event.kind == PageEventKind::KeyDown;
        if (keysDown_[event.code] && listener != nullptr) listener->KeyWentDown(event.code);
        break;
      case PageEventKind::ButtonDown:
      case PageEventKind::ButtonUp:
        if (event.button < 0 || event.button >= static_cast<int32_t>(MOUSE_BUTTON_COUNT)) break;
        buttonsDown_[event.button] = event.kind == PageEventKind::ButtonDown;
        if (buttonsDown_[event.button] && listener != nullptr)
          listener->ButtonWentDown(static_cast<uint32_t>(event.button));
        break;
      case PageEventKind::Wheel:
        if (listener != nullptr) {
          const int64_t z = int64_t{event.z} * WHEEL_NOTCH;
          listener->WheelMoved(static_cast<int32_t>(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX)));
        }
        break;
      case PageEventKind::Focus:
        active = event.on;
        if (!active) {
          // Keys and buttons let go of while the page was away would read as still down.
          std::fill(std::begin(keysDown_), std::end(keysDown_), false);
          std::fill(std::begin(buttonsDown_), std::end(buttonsDown_), false);
          if (listener != nullptr) listener->ForegroundLost();
        }
        break;
      default: break;
    }
  }

  bool active = true;  // the page can be played: it is seen

 private:
  const WebWindows& windows_;
  bool keysDown_[KEY_STATE_SIZE] = {};
  bool buttonsDown_[MOUSE_BUTTON_COUNT] = {};
};

// The page's queue as the shell's events. Each look at the queue first takes in what the page
// saw meanwhile, as the input devices see it happen.
class WebEvents final : public host::EventHost {
 public:
  WebEvents(WebWindows& windows, WebInput& input) : windows_(windows), input_(input) {}

  uint32_t Milliseconds() override { return PageMilliseconds(); }

  void Pump() override {
    for (NativeWindow* window : windows_.TakeNewlyShown()) Queue(host::EventKind::Shown, window);
    PageEvent event;
    while (TakePageEvent(event)) Take(event);
  }

  bool PollEvent(host::Event& out) override {
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
  }

  bool WaitEvent(host::Event& out, uint32_t timeoutMs) override {
    Pump();
    if (queue_.empty()) {
      AwaitPage(timeoutMs);
      Pump();
    }
    return PollEvent(out);
  }

  void Sleep(uint32_t milliseconds) override {
    PausePage(milliseconds);
    Pump();
  }

  void Report(const char* line) override { std::fprintf(stderr, "%s\n", line); }
  const char* DefaultBoxTitle() override { return "Error"; }

 private:
  void Queue(host::EventKind kind, NativeWindow* window, const PageEvent* from = nullptr) {
    host::Event event;
    event.kind = kind;
    event.window = window;
    if (from != nullptr) {
      event.key = from->keyCode;
      event.shift = from->shift;
      event.repeat = from->repeat;
      event.systemKey = from->alt || from->keyCode == KEY_ALT || from->keyCode == KEY_F10;
      event.x = from->x;
      event.y = from->y;
    }
    queue_.push_back(event);
  }

  void Take(PageEvent event) {
    input_.Observe(event);
    NativeWindow* top = windows_.Top();
    if (event.kind == PageEventKind::PointerMove || event.kind == PageEventKind::ButtonDown ||
        event.kind == PageEventKind::ButtonUp) {
      // The page tells the device pixel of its canvas; the window sees its picture's pixel.
      if (top != nullptr && top->shownWidth > 0) {
        system::OutputToBackBuffer({0, 0, top->shownWidth, top->shownHeight}, top->width,
                                   top->height, event.x, event.y, &event.x, &event.y);
      }
      windows_.pointerX = event.x;
      windows_.pointerY = event.y;
    }
    if (top == nullptr) return;
    switch (event.kind) {
      case PageEventKind::KeyDown: Queue(host::EventKind::KeyDown, top, &event); break;
      case PageEventKind::PointerMove: Queue(host::EventKind::MouseMove, top, &event); break;
      case PageEventKind::ButtonDown:
      case PageEventKind::ButtonUp:
        if (event.button != 0) break;
        Queue(event.kind == PageEventKind::ButtonDown ? host::EventKind::MouseDown
                                                      : host::EventKind::MouseUp,
              top, &event);
        break;
      case PageEventKind::Focus:
        Queue(event.on ? host::EventKind::FocusGained : host::EventKind::FocusLost, top);
        // Seen again, the page shows its picture again.
        if (event.on) Queue(host::EventKind::Exposed, top);
        break;
      default: break;
    }
  }

  WebWindows& windows_;
  WebInput& input_;
  std::deque<host::Event> queue_;
};

// Shows a window's pictures on the canvas while it is the top window, by the rule every
// presenter of ours follows: at the largest whole multiple of its size that fits the page, each
// picture pixel a square the browser keeps crisp; in full screen filling the screen with its
// shape kept, through our scaler at the screen's own pixels.
class WebPresenter final : public host::Presenter {
 public:
  WebPresenter(const WebWindows& windows, NativeWindow* window)
      : windows_(windows), window_(window) {}

  Result Show(const uint32_t* pixels, uint32_t width, uint32_t height) override {
    if (windows_.Top() != window_ || width == 0 || height == 0) return RESULT_OK;
    const auto pictureWidth = static_cast<int32_t>(width);
    const auto pictureHeight = static_cast<int32_t>(height);
    int32_t viewWidth = 0, viewHeight = 0;
    double devicePixels = 1;
    PageViewport(&viewWidth, &viewHeight, &devicePixels);
    if (!(devicePixels > 0)) devicePixels = 1;
    const system::Fit fit = PageFullScreen() ? system::Fit::Fill : system::Fit::WholeMultiple;
    system::ViewRect view = system::PictureRect(static_cast<int32_t>(viewWidth * devicePixels),
                                                static_cast<int32_t>(viewHeight * devicePixels),
                                                pictureWidth, pictureHeight, fit);
    if (view.width <= 0 || view.height <= 0) view = {0, 0, pictureWidth, pictureHeight};
    window_->shownWidth = view.width;
    window_->shownHeight = view.height;
    if (view.width % pictureWidth == 0 && view.height % pictureHeight == 0) {
      ToRgba(pixels, size_t{width} * height);
      ShowOnPage(rgba_.data(), width, height,
                 view.width / static_cast<double>(width) / devicePixels);
      return RESULT_OK;
    }
    if (view.width != scaler_.OutWidth() || view.height != scaler_.OutHeight() ||
        pictureWidth != plannedWidth_ || pictureHeight != plannedHeight_) {
      scaler_.Plan(pictureWidth, pictureHeight, system::AxisTaps(view.width, pictureWidth),
                   system::AxisTaps(view.height, pictureHeight), scale::FastestScaleKernels());
      plannedWidth_ = pictureWidth;
      plannedHeight_ = pictureHeight;
      scaled_.resize(size_t(view.width) * size_t(view.height));
    }
    scaler_.Scale(pixels, scaled_.data(), size_t(view.width));
    ToRgba(scaled_.data(), scaled_.size());
    ShowOnPage(rgba_.data(), static_cast<uint32_t>(view.width), static_cast<uint32_t>(view.height),
               1 / devicePixels);
    return RESULT_OK;
  }

  Result State() override { return RESULT_OK; }
  Result Restore() override { return RESULT_OK; }
  void Close() override { delete this; }

 private:
  ~WebPresenter() = default;

  void ToRgba(const uint32_t* argb, size_t count) {
    rgba_.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      rgba_[i * 4] = static_cast<uint8_t>(argb[i] >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(argb[i] >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(argb[i]);
      rgba_[i * 4 + 3] = 0xFF;
    }
  }

  const WebWindows& windows_;
  NativeWindow* window_;
  scale::Scaler scaler_;
  int32_t plannedWidth_ = 0, plannedHeight_ = 0;
  std::vector<uint32_t> scaled_;
  std::vector<uint8_t> rgba_;
};

class WebPresent final : public host::PresentHost {
 public:
  explicit WebPresent(const WebWindows& windows) : windows_(windows) {}

  bool Available() override { return true; }
  bool DesktopMode(DisplayMode& out) override {
    int32_t width = 0, height = 0;
    double devicePixels = 1;
    PageViewport(&width, &height, &devicePixels);
    out = {static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0)),
           60, PixelFormat::X8R8G8B8};
    return true;
  }
  host::Presenter* OpenPresenter(NativeWindow* window, DeviceKind) override {
    return new WebPresenter(windows_, window);
  }

 private:
  const WebWindows& windows_;
};

// The game plays no sound; a page may not start audio before the player's first gesture
// anyway. Opening fails, and the game goes on silent as it does without a sound card.
class NoAudio final : public host::AudioOutput, public host::MusicOutput {
 public:
  bool Open() override { return false; }
  void Close() override {}
  std::unique_ptr<host::Voice> OpenVoice() override { return nullptr; }
  std::unique_ptr<host::MusicPiece> LoadMidi(const char*) override { return nullptr; }
  bool PlayMidi(host::MusicPiece&, uint32_t) override { return false; }
  void StopMidi() override {}
};

}  // namespace

struct WebBackend::Parts {
  WebWindows windows;
  WebInput input{windows};
  WebEvents events{windows, input};
  WebPresent present{windows};
  NoAudio audio;
  system::System system{{events, windows, present, input, audio, audio}};
};

WebBackend::WebBackend() : parts_(std::make_unique<Parts>()) {}

WebBackend::~WebBackend() = default;

}  // namespace platform::web
