// Checks that need a real display server and input typed on it; skipped headless. Run
// under a virtual X server with SDL_VIDEODRIVER=x11 (see tests/e2e).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
#include "settle.h"

namespace platform::sdl {
namespace {

std::vector<uint32_t> KeysSeen;
void KeyRecorder(const Message& message) {
  if (message.kind == MessageKind::KeyDown) KeysSeen.push_back(message.wParam);
  GetWindowSystem().DefaultWindowProcedure(message);
}

bool RealDisplayWithInputTool() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "x11") == 0 &&
         std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend_.DisplayAvailable()) << SDL_GetError();
    if (!RealDisplayWithInputTool()) GTEST_SKIP() << "needs the x11 video driver and xdotool";
    KeysSeen.clear();
    window_ = GetWindowSystem().CreateWindow("test", KeyRecorder, host::CENTRED, host::CENTRED);
    ASSERT_NE(window_, nullptr);
    SDL_SetWindowPosition(SdlWindowOf(window_), 0, 0);
    Serve();
  }
  void TearDown() override { GetWindowSystem().DestroyWindow(window_); }

  void Serve() {
    Message message;
    while (shell_.PeekMessage(message)) shell_.DispatchMessage(message);
  }

  static void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  SdlBackend backend_;

  Shell& shell_ = GetShell();
  WindowHandle window_ = nullptr;
};

TEST_F(RealDisplayTest, TypedKeysBecomeKeyDownWithVirtualKeyCodes) {
  // Without a window manager the keyboard follows the pointer.
  Run("xdotool mousemove 100 100");
  ASSERT_TRUE(backend_test::Settle([&] { return SDL_GetMouseFocus() == SdlWindowOf(window_); }));
  Run("xdotool key Escape F1 F2 F5 f a z 1 Return space Left");
  const std::vector<uint32_t> expected = {27, 112, 113, 116, 70, 65, 90, 49, 13, 32, 37};
  EXPECT_TRUE(backend_test::Settle([&] {
    Serve();
    return KeysSeen.size() >= expected.size();
  }));
  EXPECT_EQ(KeysSeen, expected);
}

// A window wider than the picture (without a window manager full screen is not honoured,
// so the bars are made by the window's own shape).
TEST_F(RealDisplayTest, PointerOnALetterboxedPictureMapsIntoTheBackBuffer) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  if (desktop.w < 1280 || desktop.h < 720) GTEST_SKIP() << "the screen is too small";
  SDL_SetWindowSize(SdlWindowOf(window_), 1280, 720);
  ASSERT_TRUE(backend_test::Settle([&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(SdlWindowOf(window_), &w, &h);
    return w == 1280 && h == 720;
  }));
  struct Case {
    int screenX, screenY;
    int32_t x, y;
  };
  // The picture is shown once, 640x480 with bars of 320 left and right and 120 above and
  // below.
  const Case cases[] = {{640, 360, 320, 240},
                        {320, 120, 0, 0},
                        {959, 599, 639, 479},
                        {100, 10, -220, -110},
                        {1200, 500, 880, 380}};
  for (const Case& c : cases) {
    Run("xdotool mousemove " + std::to_string(c.screenX) + " " + std::to_string(c.screenY));
    int32_t x = 0, y = 0;
    EXPECT_TRUE(backend_test::Settle([&] {
      GetWindowSystem().CursorInBackBuffer(window_, &x, &y);
      return x == c.x && y == c.y;
    })) << c.screenX
        << "," << c.screenY << " gave " << x << "," << y;
  }
}

}  // namespace
}  // namespace platform::sdl
