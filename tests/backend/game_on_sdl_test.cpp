// The game started through the program's own composition root: the SDL backend installed as
// the game's, the real atlas, ticks presented through SDL's renderer, the F key's change of
// screen form reaching the SDL window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/shell_state.h"
#include "gfx/device.h"
#include "gfx/texture.h"
#include "platform/raster/raster_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_window.h"

namespace {

TEST(GameOnSdl, StartsTicksSwitchesFormAndShutsDownThroughTheBackend) {
  platform::sdl::SdlBackend backend;
  ASSERT_TRUE(backend.DisplayAvailable());
  ASSERT_TRUE(game::StartUp());
  ASSERT_NE(game::TextureSlots[0].texture, nullptr) << "run where files/system.dds is";
  SDL_Window* window = platform::sdl::SdlWindowOf(game::MainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), game::WINDOW_TITLE);

  game::RunTick();
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
  ASSERT_EQ(width * height, 640u * 480u);
  // The soil under the middle of the field is drawn from the atlas: not black.
  EXPECT_NE(pixels[240 * 640 + 200] & 0xFFFFFFu, 0u);

  game::MainWindowProc({game::MainWindow, platform::MessageKind::KeyDown, game::KEY_F, 0});
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::FullScreen);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  game::MainWindowProc({game::MainWindow, platform::MessageKind::KeyDown, game::KEY_F, 0});
  EXPECT_EQ(game::ScreenMode, game::ScreenModeKind::Window);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  game::RunTick();

  game::ShutDown();
  EXPECT_EQ(game::RenderDevice, nullptr);
  EXPECT_EQ(game::MainWindow, nullptr);
}

}  // namespace
