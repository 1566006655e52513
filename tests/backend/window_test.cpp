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
#include "platform/sdl/sdl_shell.h"
#include "settle.h"

namespace platform::sdl {
namespace {

using backendtest::TempPath;
using backendtest::WriteFile;

std::vector<Message> Created;
void CreateRecorder(const Message& message) {
  if (message.kind == MessageKind::Create) Created.push_back(message);
  DefaultWindowProcedure(message);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell_.VideoAvailable()) << SDL_GetError();
    Created.clear();
    window_ = CreateWindow("test", CreateRecorder);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override { DestroyWindow(window_); }

  void Size(int* width, int* height) { SDL_GetWindowSize(SdlWindowOf(window_), width, height); }

  SdlShell shell_;
  WindowHandle window_ = nullptr;
};

TEST_F(WindowTest, CreateArrivesBeforeCreateWindowReturns) {
  ASSERT_EQ(Created.size(), 1u);
  EXPECT_EQ(Created[0].window, window_);
}

TEST_F(WindowTest, ClientAreaIs640x480CentredOnTheDesktop) {
  int width = 0, height = 0;
  Size(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  int32_t x = -1, y = -1;
  ClientOrigin(window_, &x, &y);
  EXPECT_EQ(x, (desktop.w - 640) / 2);
  EXPECT_EQ(y, (desktop.h - 480) / 2);
}

TEST_F(WindowTest, FullScreenCoversTheDesktopAndTheWindowFormComesBack) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  SetFullScreen(window_, true);
  int width = 0, height = 0;
  Size(&width, &height);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  EXPECT_NE(SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  SetFullScreen(window_, false);
  Size(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(SDL_GetWindowFlags(SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN, 0u);
  int32_t x = -1, y = -1;
  ClientOrigin(window_, &x, &y);
  EXPECT_EQ(x, (desktop.w - 640) / 2);
  EXPECT_EQ(y, (desktop.h - 480) / 2);
}

TEST_F(WindowTest, CloseDestroysAndOtherMessagesAreIgnored) {
  Message message;
  message.window = window_;
  for (MessageKind kind : {MessageKind::KeyDown, MessageKind::ActivateApp, MessageKind::Quit}) {
    message.kind = kind;
    DefaultWindowProcedure(message);
    EXPECT_TRUE(IsLiveWindow(window_));
  }
  message.kind = MessageKind::Close;
  DefaultWindowProcedure(message);
  EXPECT_FALSE(IsLiveWindow(window_));
  // A second close of the same window, and a destroy of nothing, do nothing.
  DefaultWindowProcedure(message);
  DestroyWindow(nullptr);
  window_ = nullptr;
}

TEST_F(WindowTest, SystemCursorHidesAndShowsAgain) {
  EXPECT_TRUE(SystemCursorShown());
  ShowSystemCursor(false);
  EXPECT_FALSE(SystemCursorShown());
  ShowSystemCursor(false);
  EXPECT_FALSE(SystemCursorShown());
  ShowSystemCursor(true);
  EXPECT_TRUE(SystemCursorShown());
}

TEST(Letterbox, KeepsTheAspectAndCentres) {
  struct Case {
    int32_t outWidth, outHeight;
    ViewRect expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},    {1024, 768, {0, 0, 1024, 768}},
      {1280, 720, {160, 0, 960, 720}}, {1920, 1080, {240, 0, 1440, 1080}},
      {640, 960, {0, 240, 640, 480}},  {1280, 1024, {0, 32, 1280, 960}},
      {641, 480, {0, 0, 640, 480}},    {0, 480, {0, 0, 0, 0}},
      {-5, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect(c.outWidth, c.outHeight, 640, 480), c.expected)
        << c.outWidth << "x" << c.outHeight;
  }
}

TEST(OutputToBackBuffer, NamesThePixelShownAndKeepsTheBarsOutside) {
  struct Case {
    ViewRect view;
    int32_t outX, outY;
    int32_t x, y;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, 0, 0, 0},
      {{0, 0, 640, 480}, 639, 479, 639, 479},
      {{0, 0, 640, 480}, -3, 480, -3, 480},
      // Scaled by 1.5: an output pixel whose centre falls on a texel edge shows the left
      // one, as SDL's scaler steps in 16.16.
      {{160, 0, 960, 720}, 161, 1, 0, 0},
      {{160, 0, 960, 720}, 163, 4, 2, 2},
      // Very large outputs: the first pixel past the picture is still outside.
      {{0, 0, 9000, 6750}, 8999, 6749, 639, 479},
      {{0, 0, 9000, 6750}, 9000, 6750, 640, 480},
      // Extreme positions stay defined.
      {{160, 0, 960, 720}, INT32_MIN, INT32_MAX, -1431634027, 1431633919},
      // No picture at all: positions pass through.
      {{0, 0, 0, 0}, 12, 34, 12, 34},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    OutputToBackBuffer(c.view, 640, 480, c.outX, c.outY, &x, &y);
    EXPECT_EQ(x, c.x) << c.view.width << " at " << c.outX;
    EXPECT_EQ(y, c.y) << c.view.height << " at " << c.outY;
  }
}

// The real cursor, moved inside a window of the given size, read back in back-buffer pixels.
TEST_F(WindowTest, CursorMapsIntoBackBufferPixelsAcrossTheBars) {
  struct Case {
    int windowWidth, windowHeight;
    bool fullScreen;
    int cursorX, cursorY;
    int32_t x, y;
  };
  // The dummy desktop is 1024x768: full screen scales by 1.6 with no bars; the wide and
  // tall windows show the bars (160 pixels at the sides; 240 above and below).
  const Case cases[] = {
      {640, 480, false, 0, 0, 0, 0},
      {640, 480, false, 639, 479, 639, 479},
      {640, 480, false, 321, 17, 321, 17},
      {0, 0, true, 0, 0, 0, 0},
      {0, 0, true, 512, 384, 320, 240},
      {0, 0, true, 1023, 767, 639, 479},
      {0, 0, true, 8, 8, 5, 5},
      {1280, 720, false, 160, 0, 0, 0},
      {1280, 720, false, 159, 10, -1, 6},
      {1280, 720, false, 0, 0, -107, 0},
      {1280, 720, false, 640, 360, 320, 240},
      {1280, 720, false, 1119, 719, 639, 479},
      {1280, 720, false, 1120, 719, 640, 479},
      {1279, 719, false, 1117, 718, 639, 479},
      {1279, 719, false, 1118, 0, 640, 0},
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
    if (c.fullScreen && (desktop.w != 1024 || desktop.h != 768)) continue;
    if (c.fullScreen) {
      SetFullScreen(window_, true);
    } else {
      SetFullScreen(window_, false);
      SDL_SetWindowSize(sdlWindow, c.windowWidth, c.windowHeight);
      // On a real screen the whole window must be on it for the pointer to reach it.
      SDL_SetWindowPosition(sdlWindow, 0, 0);
    }
    int width = 0, height = 0;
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
    int32_t x = 12345, y = 12345;
    CursorInBackBuffer(window_, &x, &y);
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
  image.argb.assign(256, 0xFF20C040u);
  const std::vector<uint8_t> dds = image::EncodeDdsArgb(image);
  const std::string good = TempPath("garden_icon_good.dds");
  WriteFile(good, dds);
  EXPECT_TRUE(SetWindowIcon(window_, good.c_str()));

  const std::string truncated = TempPath("garden_icon_truncated.dds");
  WriteFile(truncated, std::vector<uint8_t>(dds.begin(), dds.end() - 100));
  EXPECT_FALSE(SetWindowIcon(window_, truncated.c_str()));
  EXPECT_FALSE(SetWindowIcon(window_, TempPath("garden_icon_missing.dds").c_str()));
  EXPECT_FALSE(SetWindowIcon(nullptr, good.c_str()));
  std::remove(good.c_str());
  std::remove(truncated.c_str());
}

TEST_F(WindowTest, IconsOfTheGameLoad) {
  const char* const icons[] = {"files/icon16.dds", "files/icon32.dds", "files/icon48.dds"};
  for (const char* icon : icons) {
    if (!std::filesystem::exists(icon)) {
      GTEST_SKIP() << icon << " is not built yet (the art tool does not make the icons yet)";
    }
  }
  const uint32_t sizes[] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    image::Image image;
    ASSERT_TRUE(image::LoadTextureImage(icons[i], 0, image)) << icons[i];
    EXPECT_EQ(image.width, sizes[i]);
    EXPECT_EQ(image.height, sizes[i]);
    EXPECT_TRUE(SetWindowIcon(window_, icons[i])) << icons[i];
  }
}

}  // namespace
}  // namespace platform::sdl
