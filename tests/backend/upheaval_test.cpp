// The whole game on SDL through the upheavals a desktop puts it through: the renderer reporting
// its device reset while the window is away, and the player flipping between window and full
// screen again and again. Afterwards the same frame must come out pixel for pixel, through
// fonts and a frame bracket made anew, and memory must not have grown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "platform/raster/raster_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_window.h"
#include "platform/text/font.h"

namespace {

using platform::Message;

// What the heap holds may move by SDL's own caches, not by a leak per toggle: 200 leaked fonts
// or renderer textures would be megabytes, and a leak of 2 kB a toggle still shows. The heap's
// bytes in use are counted, not the resident size: freed 640x480 buffers the allocator keeps
// for later (one to three of them, now and then under load) are not a leak.
constexpr long TOGGLE_GROWTH_KB = 256;
constexpr int TOGGLES = 200;

// The heap's bytes in use, in kB: chunks handed out and not freed, whether in the heap or
// mapped on their own.
long HeapInUseKilobytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The SDL shell, with its sleeps written down; after a given number of them the window comes
// back and takes the focus, as a desktop brings it back while the game waits.
class WatchedShell final : public platform::Shell {
 public:
  explicit WatchedShell(platform::Shell& inner) : inner_(inner) {}

  uint32_t Milliseconds() override { return inner_.Milliseconds(); }
  bool PeekMessage(Message& out) override { return inner_.PeekMessage(out); }
  void WaitMessageUntil(uint32_t deadline) override { inner_.WaitMessageUntil(deadline); }
  void DispatchMessage(const Message& message) override { inner_.DispatchMessage(message); }
  void PostQuitMessage(int32_t exitCode) override { inner_.PostQuitMessage(exitCode); }
  void ShowMessageBox(const char* text, const char* caption) override {
    inner_.ShowMessageBox(text, caption);
  }
  void Sleep(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    inner_.Sleep(milliseconds);
    if (sleeps.size() == returnAfterSleeps) {
      SDL_Window* window = platform::sdl::SdlWindowOf(game::MainWindow);
      SDL_ShowWindow(window);
      SDL_RaiseWindow(window);
      SDL_Event focus{};
      focus.type = SDL_WINDOWEVENT;
      focus.window.windowID = SDL_GetWindowID(window);
      focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      SDL_PushEvent(&focus);
    }
  }

  std::vector<uint32_t> sleeps;
  size_t returnAfterSleeps = 0;

 private:
  platform::Shell& inner_;
};

struct Frame {
  std::vector<uint32_t> backBuffer;
  std::vector<uint32_t> shown;  // what the window shows after the present
};

class UpheavalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable());
    ASSERT_TRUE(game::StartUp());
    window_ = platform::sdl::SdlWindowOf(game::MainWindow);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override { game::ShutDown(); }

  // Atlas sprites, a solid rectangle and text in two fonts; the same every time.
  Frame DrawKnownFrame() {
    game::ClearFrame();
    EXPECT_TRUE(game::BeginFrame());
    game::DrawSprite(10, 10, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, 128, 96, false, false);
    game::DrawSprite(150, 100, 2, 1, 0.5f, 0, 255, 200, 100, 200, 32, 32, 64, 64, false, false);
    game::FillRect(200, 20, 60, 30, 40, 120, 220, 255, false);
    game::DrawText(20, 400, "Garden 0123", 255, 255, 255, 255, game::FONT_MEDIUM);
    game::DrawText(20, 430, "ABC xyz", 255, 255, 0, 255, game::FONT_LARGE);
    game::EndFrame();
    EXPECT_EQ(game::PresentFrame(), platform::RESULT_OK);
    Frame frame;
    uint32_t width = 0, height = 0;
    const uint32_t* pixels =
        platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
    if (pixels != nullptr) frame.backBuffer.assign(pixels, pixels + size_t{width} * height);
    int outWidth = 0, outHeight = 0;
    EXPECT_TRUE(platform::sdl::ShownPixels(game::RenderDevice, frame.shown, &outWidth, &outHeight))
        << SDL_GetError();
    return frame;
  }

  // Text and the atlas both reached the back buffer: some lit pixels in each area.
  static void ExpectSomethingDrawn(const Frame& frame) {
    ASSERT_EQ(frame.backBuffer.size(), 640u * 480u);
    auto lit = [&](int x0, int y0, int x1, int y1) {
      int count = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += (frame.backBuffer[y * 640 + x] & 0xFFFFFFu) != 0;
      return count;
    };
    EXPECT_GT(lit(20, 20, 276, 212), 0) << "no atlas pixels";
    EXPECT_GT(lit(20, 400, 300, 470), 0) << "no text pixels";
  }

  void Drain() {
    Message message;
    while (platform::GetShell().PeekMessage(message) &&
           message.kind != platform::MessageKind::Quit) {
      platform::GetShell().DispatchMessage(message);
    }
  }

  void PushWindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_);
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  platform::sdl::SdlBackend backend_;
  SDL_Window* window_ = nullptr;
};

// Lost while away, still lost when activated while hidden (a wait of 120 ms at a time), ready
// once the window is back and focused, then reset: fonts and bracket made anew, the same frame.
TEST_F(UpheavalTest, RendererResetIsRecoveredOnActivationWithTheSameFrameAfterwards) {
  const Frame before = DrawKnownFrame();
  ExpectSomethingDrawn(before);
  ASSERT_GT(platform::text::FontCache(game::Fonts[game::FONT_MEDIUM]).rasterised, 0u);

  SDL_HideWindow(window_);
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  ASSERT_EQ(SDL_PushEvent(&reset), 1);
  EXPECT_TRUE(game::DeviceLost(true));
  EXPECT_TRUE(game::DeviceLost(false)) << "lost, not yet resettable";
  EXPECT_EQ(game::PresentFrame(), platform::RESULT_DEVICE_LOST);

  platform::Shell& sdlShell = platform::GetShell();
  WatchedShell shell(sdlShell);
  shell.returnAfterSleeps = 3;
  platform::SetShell(&shell);
  // Activation while the window is still hidden: the procedure waits for it to come back.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Drain();
  platform::SetShell(&sdlShell);

  EXPECT_EQ(shell.sleeps, (std::vector<uint32_t>{120, 120, 120}));
  EXPECT_TRUE(game::AppActive);
  EXPECT_FALSE(game::DeviceLost(true)) << "reset";
  EXPECT_FALSE(game::DeviceLost(false));
  ASSERT_NE(game::FrameSprite, nullptr);
  for (platform::Font* font : game::Fonts) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(platform::text::FontCache(font).rasterised, 0u)
        << "a font kept from before the reset";
  }
  const Frame after = DrawKnownFrame();
  EXPECT_EQ(after.backBuffer, before.backBuffer);
  EXPECT_EQ(after.shown, before.shown);
}

// The F key as the desktop delivers it, 200 times: each press flips the form of the SDL window,
// and back in the window form the frame is the one drawn before, memory as it was.
TEST_F(UpheavalTest, TwoHundredScreenModeTogglesLeaveTheFrameAndTheMemoryAsTheyWere) {
  const Frame before = DrawKnownFrame();
  ExpectSomethingDrawn(before);
  auto toggle = [&] {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window_);
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_f;
    key.key.keysym.scancode = SDL_SCANCODE_F;
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    Drain();
  };
  const long heapBefore = HeapInUseKilobytes();

  int formMismatches = 0;
  for (int i = 0; i < TOGGLES; ++i) {
    const game::ScreenModeKind mode = game::ScreenMode;
    toggle();
    if (game::ScreenMode == mode) ++formMismatches;
    const bool fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen != (game::ScreenMode == game::ScreenModeKind::FullScreen)) ++formMismatches;
    // A frame in each form, so each reset's fonts and presenter texture are used.
    DrawKnownFrame();
  }
  EXPECT_EQ(formMismatches, 0);
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);

  // Before the frame is copied out: the copies are this test's own.
  DrawKnownFrame();
  const long heapAfter = HeapInUseKilobytes();
  const Frame after = DrawKnownFrame();
  EXPECT_EQ(after.backBuffer, before.backBuffer);
  EXPECT_EQ(after.shown, before.shown);
  std::printf("heap in use %ld kB before %d toggles, %ld kB after (%+ld kB)\n", heapBefore, TOGGLES,
              heapAfter, heapAfter - heapBefore);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(heapAfter - heapBefore, TOGGLE_GROWTH_KB);
#endif
}

}  // namespace
