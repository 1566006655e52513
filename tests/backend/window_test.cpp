/*
 * Checks the SDL window system against what SDL itself reports: window creation and its Create
 * message, size and position, full screen and back, window scale, closing, the system cursor,
 * cursor mapping into the 640x480 back buffer, and icons. The fixture opens one window per test
 * through the window system, with a procedure that records Create messages before passing them on.
 * Tests then act through GetWindowSystem() or the backend and read the outcome back from SDL with
 * SdlWindowOf(). The backend must exist before the first window is made and outlive the last one
 * destroyed.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/temp_files.h"
#include "platform/image/image.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system/windows.h"
#include "settle.h"

namespace platform::sdl {
namespace {

using backendtest::TempPath;
using backendtest::WriteFile;

// Create messages seen so far. It is global because the window procedure is a plain function with
// no access to the fixture, so SetUp has to empty it for each test.
std::vector<Message> Created;
// Only Create is recorded, but each message still goes to the default procedure, so a window made
// with this one closes as usual.
void CreateRecorder(const Message& message) {
  if (message.kind == MessageKind::Create) Created.push_back(message);
  GetWindowSystem().DefaultWindowProcedure(message);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes GoogleTest skip the test body but still run TearDown, which
    // then hands a null window_ to DestroyWindow.
    ASSERT_TRUE(backend_.DisplayAvailable()) << SDL_GetError();
    // Cleared before CreateWindow, not after: the Create message arrives during that call and
    // would be lost.
    Created.clear();
    window_ = GetWindowSystem().CreateWindow("test", CreateRecorder, host::CENTRED, host::CENTRED);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override { GetWindowSystem().DestroyWindow(window_); }

  // Asks SDL directly, so the tests compare the window system's work with an independent source.
  // The size is in window points, not drawn pixels.
  void Size(int* width, int* height) { SDL_GetWindowSize(SdlWindowOf(window_), width, height); }

  // Built with the fixture before SetUp runs and destroyed after TearDown, so the window lives
  // entirely within the backend's lifetime.
  SdlBackend backend_;

  Shell& shell_ = GetShell();
  WindowHandle window_ = nullptr;
};

// No message is pumped here, so the Create message can only have come from within CreateWindow,
// and it already carries the handle that the call returns.
TEST_F(WindowTest, CreateArrivesBeforeCreateWindowReturns) {
  // Fatal on purpose: Created[0] below must not be read from an empty vector.
  ASSERT_EQ(Created.size(), 1u);
  EXPECT_EQ(Created[0].window, window_);
}

TEST_F(WindowTest, ClientAreaIs640x480CentredOnTheDesktopAndMayBeResized) {
  int width = 0, height = 0;
  Size(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  const uint32_t flags = SDL_GetWindowFlags(SdlWindowOf(window_));
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  int32_t drawnWidth = 0, drawnHeight = 0;
  // The host's drawn size is reached through the concrete class. The cast is to a reference, so a
  // window system of another type throws std::bad_cast instead of giving null.
  auto& windows = dynamic_cast<system::Windows&>(GetWindowSystem());
  windows.Host().DrawnSize(windows.NativeOf(window_), &drawnWidth, &drawnHeight);
  EXPECT_EQ(drawnWidth, 640);
  EXPECT_EQ(drawnHeight, 480);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  int32_t x = -1, y = -1;
  GetWindowSystem().ClientOrigin(window_, &x, &y);
  // On a 1024x768 desktop the origin is (1024 - 640) / 2 = 192 across and (768 - 480) / 2 = 144
  // down.
  EXPECT_EQ(x, (desktop.w - 640) / 2);
  EXPECT_EQ(y, (desktop.h - 480) / 2);
}

TEST_F(WindowTest, FullScreenCoversTheDesktopAndTheWindowFormComesBack) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  GetWindowSystem().SetScreenForm(window_, (true) ? ScreenForm::FullScreen : ScreenForm::Window);
  int width = 0, height = 0;
  Size(&width, &height);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  EXPECT_NE(SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  GetWindowSystem().SetScreenForm(window_, (false) ? ScreenForm::FullScreen : ScreenForm::Window);
  Size(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // SDL's desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so a zero here rules
  // out both kinds of full screen.
  EXPECT_EQ(SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN, 0u);
  int32_t x = -1, y = -1;
  GetWindowSystem().ClientOrigin(window_, &x, &y);
  EXPECT_EQ(x, (desktop.w - 640) / 2);
  EXPECT_EQ(y, (desktop.h - 480) / 2);
}

// The window scale: the client area that many times 640x480 in points and in drawn pixels,
// centred where the game centres a 640x480 one, full screen over the desktop, and that size
// again after it.
TEST_F(WindowTest, AScaledWindowOpensAndComesBackFromFullScreenAtItsSize) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  auto& windows = dynamic_cast<system::Windows&>(GetWindowSystem());
  // The dummy desktop has no panels: all of it is usable.
  int32_t usableWidth = 0, usableHeight = 0;
  backend_.UsableDesktopSize(&usableWidth, &usableHeight);
  EXPECT_EQ(usableWidth, desktop.w);
  EXPECT_EQ(usableHeight, desktop.h);
  for (const int scale : {2, 3}) {
    // Set before CreateWindow, since the scale is expected to shape the window being opened. The
    // fixture's own window was already open by then.
    backend_.SetWindowScale(static_cast<uint32_t>(scale));
    // The position asked for is that of a centred 640x480 window, whatever the scale.
    const WindowHandle window = GetWindowSystem().CreateWindow(
        "scaled", CreateRecorder, desktop.w / 2 - 320, desktop.h / 2 - 240);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Window* sdl = SdlWindowOf(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 640 * scale);
    EXPECT_EQ(height, 480 * scale);
    int32_t drawnWidth = 0, drawnHeight = 0;
    windows.Host().DrawnSize(windows.NativeOf(window), &drawnWidth, &drawnHeight);
    EXPECT_EQ(drawnWidth, 640 * scale);
    EXPECT_EQ(drawnHeight, 480 * scale);
    int32_t x = 0, y = 0;
    GetWindowSystem().ClientOrigin(window, &x, &y);
    // The window grows around its centre, so the origin moves out by 320 * (scale - 1). At scale 2
    // on a 1024x768 desktop, 192 is asked for and 512 - 640 = -128 comes back; a negative origin
    // is expected, not clamped.
    EXPECT_EQ(x, desktop.w / 2 - 320 * scale);
    EXPECT_EQ(y, desktop.h / 2 - 240 * scale);

    GetWindowSystem().SetScreenForm(window, ScreenForm::FullScreen);
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, desktop.w);
    EXPECT_EQ(height, desktop.h);
    GetWindowSystem().SetScreenForm(window, ScreenForm::Window);
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 640 * scale) << "back from full screen";
    EXPECT_EQ(height, 480 * scale) << "back from full screen";
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0u);
    // TearDown knows only window_, so each scaled window is destroyed here.
    GetWindowSystem().DestroyWindow(window);
  }
}

// Close is the one kind tried here that ends the window; even Quit leaves it open. The handle is
// kept after the close, and SdlWindowOf() must answer null for it.
TEST_F(WindowTest, CloseDestroysAndOtherMessagesAreIgnored) {
  Message message;
  message.window = window_;
  for (MessageKind kind : {MessageKind::KeyDown, MessageKind::ActivateApp, MessageKind::Quit}) {
    message.kind = kind;
    GetWindowSystem().DefaultWindowProcedure(message);
    EXPECT_TRUE((SdlWindowOf(window_) != nullptr));
  }
  message.kind = MessageKind::Close;
  GetWindowSystem().DefaultWindowProcedure(message);
  EXPECT_FALSE((SdlWindowOf(window_) != nullptr));
  // A second close of the same window, and a destroy of nothing, do nothing.
  GetWindowSystem().DefaultWindowProcedure(message);
  GetWindowSystem().DestroyWindow(nullptr);
  // The window is already gone, so TearDown is left with the null destroy just tried above.
  window_ = nullptr;
}

// Showing is a state and not a count: after two hides in a row, a single show brings the cursor
// back.
TEST_F(WindowTest, SystemCursorHidesAndShowsAgain) {
  EXPECT_TRUE(GetWindowSystem().SystemCursorShown());
  GetWindowSystem().ShowSystemCursor(false);
  EXPECT_FALSE(GetWindowSystem().SystemCursorShown());
  GetWindowSystem().ShowSystemCursor(false);
  EXPECT_FALSE(GetWindowSystem().SystemCursorShown());
  GetWindowSystem().ShowSystemCursor(true);
  EXPECT_TRUE(GetWindowSystem().SystemCursorShown());
}

// The real cursor, moved inside a window of the given size, read back in back-buffer pixels.
TEST_F(WindowTest, CursorMapsIntoBackBufferPixelsAcrossTheBars) {
  // cursorX and cursorY are window coordinates, x and y the expected back-buffer pixel.
  // Full-screen rows leave the window size at 0 because it is never applied.
  struct Case {
    int windowWidth, windowHeight;
    bool fullScreen;
    int cursorX, cursorY;
    int32_t x, y;
  };
  // The dummy desktop is 1024x768: full screen scales by 1.6 with no bars. A window shows the
  // largest whole multiple that fits, centred: once in 1280x720 (bars of 320 at the sides and
  // 120 above and below), 1279x719 and 640x960, twice in 1300x1000 (10 and 20).
  const Case cases[] = {
      {640, 480, false, 0, 0, 0, 0},
      {640, 480, false, 639, 479, 639, 479},
      {640, 480, false, 321, 17, 321, 17},
      {0, 0, true, 0, 0, 0, 0},
      {0, 0, true, 512, 384, 320, 240},
      {0, 0, true, 1023, 767, 639, 479},
      {0, 0, true, 8, 8, 5, 5},
      {1280, 720, false, 320, 120, 0, 0},
      {1280, 720, false, 319, 130, -1, 10},
      {1280, 720, false, 0, 0, -320, -120},
      {1280, 720, false, 640, 360, 320, 240},
      {1280, 720, false, 959, 599, 639, 479},
      {1280, 720, false, 960, 599, 640, 479},
      {1279, 719, false, 958, 598, 639, 479},
      {1279, 719, false, 959, 119, 640, 0},
      {1300, 1000, false, 10, 20, 0, 0},
      {1300, 1000, false, 11, 21, 0, 0},
      {1300, 1000, false, 12, 22, 1, 1},
      {1300, 1000, false, 9, 19, -1, -1},
      {1300, 1000, false, 1289, 979, 639, 479},
      {1300, 1000, false, 1290, 980, 640, 480},
      {640, 960, false, 0, 239, 0, -1},
      {640, 960, false, 0, 240, 0, 0},
      {640, 960, false, 639, 719, 639, 479},
      {640, 960, false, 320, 720, 320, 480},
      {640, 960, false, 5, 0, 5, -240},
  };
  SDL_Window* sdlWindow = SdlWindowOf(window_);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  for (const Case& c : cases) {
    // The full-screen rows are worked out for a scale of 1.6 and hold only on a 1024x768 desktop,
    // so elsewhere they are passed over.
    if (c.fullScreen && (desktop.w != 1024 || desktop.h != 768)) continue;
    if (c.fullScreen) {
      GetWindowSystem().SetScreenForm(window_,
                                      (true) ? ScreenForm::FullScreen : ScreenForm::Window);
    } else {
      // Full screen is left first, so that the size set next applies to the window form.
      GetWindowSystem().SetScreenForm(window_,
                                      (false) ? ScreenForm::FullScreen : ScreenForm::Window);
      SDL_SetWindowSize(sdlWindow, c.windowWidth, c.windowHeight);
      // On a real screen the whole window must be on it for the pointer to reach it.
      SDL_SetWindowPosition(sdlWindow, 0, 0);
    }
    int width = 0, height = 0;
    // The size is read again inside the condition, because a desktop may apply a change of form or
    // size some time after the call. Moving the pointer earlier would place it in a window of the
    // old size.
    ASSERT_TRUE(backend_test::Settle([&] {
      SDL_GetWindowSize(sdlWindow, &width, &height);
      return c.fullScreen ? (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0
                          : width == c.windowWidth && height == c.windowHeight;
    }));
    SDL_WarpMouseInWindow(sdlWindow, c.cursorX, c.cursorY);
    int mx = -1, my = -1;
    ASSERT_TRUE(backend_test::Settle([&] {
      SDL_GetMouseState(&mx, &my);
      return mx == c.cursorX && my == c.cursorY;
    })) << mx
        << "," << my;
    // No row expects 12345, so an output left unwritten fails the comparison.
    int32_t x = 12345, y = 12345;
    // Positions over the bars are not clamped, and division rounds down, not towards zero. In
    // 1300x1000 at twice the size, cursor 9 is one point left of the picture: (9 - 10) / 2 = -0.5
    // gives -1, where truncation would give 0, a pixel inside. Odd leftovers put the smaller half
    // first: 1279 - 640 = 639 leaves 319 on the left, so 958 maps to 639.
    GetWindowSystem().CursorInBackBuffer(window_, &x, &y);
    EXPECT_EQ(x, c.x) << c.windowWidth << "x" << c.windowHeight << " at " << c.cursorX << ","
                      << c.cursorY;
    EXPECT_EQ(y, c.y) << c.windowWidth << "x" << c.windowHeight << " at " << c.cursorX << ","
                      << c.cursorY;
  }
}

TEST_F(WindowTest, IconFromAGeneratedFileAndFailuresOnBadFiles) {
  image::Image image;
  image.width = 16;
  image.height = 16;
  // One value for each of the 16 * 16 = 256 pixels.
  image.argb.assign(256, 0xFF20C040u);
  const std::vector<uint8_t> dds = image::EncodeDdsArgb(image);
  const std::string good = TempPath("garden_icon_good.dds");
  WriteFile(good, dds);
  EXPECT_TRUE(GetWindowSystem().SetWindowIcon(window_, good.c_str()));

  const std::string truncated = TempPath("garden_icon_truncated.dds");
  // The header stays whole and only the last 100 bytes are missing, so the loader has to notice
  // that the pixel data is short.
  WriteFile(truncated, std::vector<uint8_t>(dds.begin(), dds.end() - 100));
  EXPECT_FALSE(GetWindowSystem().SetWindowIcon(window_, truncated.c_str()));
  EXPECT_FALSE(
      GetWindowSystem().SetWindowIcon(window_, TempPath("garden_icon_missing.dds").c_str()));
  EXPECT_FALSE(GetWindowSystem().SetWindowIcon(nullptr, good.c_str()));
  std::remove(good.c_str());
  std::remove(truncated.c_str());
}

TEST_F(WindowTest, IconsOfTheGameLoad) {
  // Relative paths, so the test depends on the working directory. One missing icon skips the whole
  // test, since GTEST_SKIP returns from it.
  const char* const icons[] = {"files/icon16.dds", "files/icon32.dds", "files/icon48.dds"};
  for (const char* icon : icons) {
    if (!std::filesystem::exists(icon)) {
      GTEST_SKIP() << icon << " is not built yet (the art tool does not make the icons yet)";
    }
  }
  // In the same order as icons above; the two arrays are read with one index.
  const uint32_t sizes[] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    image::Image image;
    ASSERT_TRUE(image::LoadTextureImage(icons[i], 0, image)) << icons[i];
    EXPECT_EQ(image.width, sizes[i]);
    EXPECT_EQ(image.height, sizes[i]);
    EXPECT_TRUE(GetWindowSystem().SetWindowIcon(window_, icons[i])) << icons[i];
  }
}

}  // namespace
}  // namespace platform::sdl
