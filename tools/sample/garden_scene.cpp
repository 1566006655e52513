#include "tools/sample/garden_scene.h"

#include <cstdint>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/handle.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"

namespace sample {
namespace {

// No draw of the random source decides anything here: every timer stays clear of its wrap
// but two, and the plant spent this tick has no empty neighbour to scatter into.
void PlantFixedGarden() {
  for (int32_t row = 0; row < game::GARDEN_ROWS; ++row) {
    for (int32_t column = 0; column < game::GARDEN_COLUMNS; ++column) {
      game::GardenGrid[row][column] = {column, row, 0, game::STAGE_EMPTY, 220, 210, 200, 0};
    }
  }
  const auto plant = [](int32_t column, int32_t row, int32_t stage, int32_t red, int32_t green,
                        int32_t blue, int32_t timer = 100, int32_t wobble = 0) {
    game::GardenGrid[row][column] = {column, row, timer, stage, red, green, blue, wobble};
  };
  // Rows of every growing stage, one seed colour each, and one of mixed colours.
  for (int32_t stage = 0; stage < game::STAGE_EMPTY; ++stage) {
    plant(stage, 1, stage, 255, 0, 0);
    plant(stage + 2, 3, stage, 0, 255, 0);
    plant(stage + 4, 5, stage, 0, 0, 255);
    plant(stage, 7, stage, 40 + 25 * stage, 200 - 20 * stage, 120);
  }
  // Bobbing after a watering: colour layers one and two pixels lower.
  plant(12, 1, 4, 250, 250, 250, 50, 3);
  plant(13, 1, 5, 180, 90, 250, 50, 5);
  // A plant whose timer wraps this tick: the next stage, mixed with its neighbours.
  plant(2, 10, 3, 255, 0, 0, 239);
  plant(3, 10, 4, 0, 0, 255);
  plant(2, 11, 4, 0, 255, 0);
  // One spent this tick, drawn at stage 9; its four neighbours are all living.
  plant(7, 11, 8, 200, 60, 160, 239);
  plant(6, 11, 5, 90, 90, 220);
  plant(8, 11, 6, 220, 200, 40);
  plant(7, 10, 2, 30, 180, 60);
  plant(7, 12, 7, 250, 120, 0);
  // Watered by the pouring can this tick.
  plant(10, 9, 6, 120, 40, 200);
}

platform::image::Image BackBuffer() {
  platform::image::Image frame;
  uint32_t width = 0, height = 0;
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
  frame.width = width;
  frame.height = height;
  frame.argb.assign(pixels, pixels + size_t{width} * height);
  for (uint32_t& pixel : frame.argb) pixel |= 0xFF000000u;
  return frame;
}

// The game on the null backend in screen mode mode with the atlas in slot 0 and input ready,
// arranged by arrange, one tick run: that tick's frame, empty when the atlas or a device could
// not be had.
template <typename Arrange>
platform::image::Image RenderScene(const std::string& atlasFile, game::ScreenModeKind mode,
                                   Arrange arrange) {
  platform::null::NullBackend backend;
  platform::image::Image frame;
  game::ScreenMode = mode;
  game::CreateMainWindow();
  game::SeedRandom(1);
  if (!game::InitGraphics()) return frame;
  game::LoadTexture(atlasFile.c_str(), 0);
  if (game::TextureSlots[0].texture != nullptr && game::InitInput()) {
    arrange(backend, *backend.windows.Find(game::MainWindow));
    game::RunTick();
    frame = BackBuffer();
  }
  game::ReleaseHandle(game::TextureSlots[0].texture);
  game::ShutDown();
  game::ResetGameState();
  return frame;
}

}  // namespace

platform::image::Image RenderGardenScene(const std::string& atlasFile, game::ScreenModeKind mode) {
  return RenderScene(atlasFile, mode, [](platform::null::NullBackend& backend, auto& window) {
    PlantFixedGarden();
    game::Scene = game::SceneKind::Garden;
    game::Tool = game::ToolKind::WateringCan;
    game::PaletteBlinkCounter = 6;  // the highlight's blue at 255 - 70
    game::CursorAnimCounter = 6;    // the can's second pouring frame
    // The button held at logical (170, 170), over cell (10, 9).
    window.cursorX = 340;
    window.cursorY = 340;
    backend.input.mouseButtons[0] = 1;
  });
}

platform::image::Image RenderTitleScene(const std::string& atlasFile) {
  return RenderScene(atlasFile, game::ScreenModeKind::Window,
                     [](platform::null::NullBackend&, auto& window) {
                       game::CreateFonts();
                       // The seed cursor at logical (60, 200), clear of the texts.
                       window.cursorX = 120;
                       window.cursorY = 400;
                     });
}

}  // namespace sample
