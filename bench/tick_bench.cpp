// One whole tick as the loop runs it: the input read, the garden scene over a full field with
// the watering can pouring, the palette, the frame presented; and once every 60 ticks the
// frame-rate report's write into text slot 0. On the null backend in a window and full screen,
// and on the SDL backend under its dummy video driver, window mode, presented 1:1; all through
// the game's own start-up.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/handle.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/text.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/null/null_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_window.h"
#include "tools/sample/sample_frame.h"

namespace {

// Back-buffer pixels over a plant in the middle of the field.
constexpr int32_t CURSOR_X = 340, CURSOR_Y = 340;

// The sample garden, the garden scene and the can; the field is put back before every tick so
// that spent plants never thin it out and every tick does the same work.
void RunTicks(benchmark::State& state) {
  sample::PlantSampleGarden(1);
  game::Scene = game::SceneKind::Garden;
  game::Tool = game::ToolKind::WateringCan;
  game::GardenCell field[game::GARDEN_ROWS][game::GARDEN_COLUMNS];
  std::memcpy(field, game::GardenGrid, sizeof field);

  int64_t ticks = 0;
  for (auto _ : state) {
    std::memcpy(game::GardenGrid, field, sizeof field);
    game::RunTick();
    if (++ticks % game::TICKS_PER_SECOND == 0)
      game::FormatTextSlot(0, static_cast<float>(game::TICKS_PER_SECOND));
  }
  // What the ticks saw: the button held over a living plant.
  state.counters["pouring"] = game::InputHeld.mouseLeft;
  state.counters["plants"] = [] {
    int32_t living = 0;
    for (const auto& row : game::GardenGrid) {
      for (const game::GardenCell& cell : row) living += cell.stage != game::STAGE_EMPTY;
    }
    return living;
  }();
}

// Everything released and the game's state as a fresh program has it, for whatever runs next.
void ForgetGame() {
  game::ReleaseHandle(game::TextureSlots[0].texture);
  game::ShutDown();
  game::ResetGameState();
}

// In a window the back buffer has the desktop's 32-bit format; full screen's is R5G6B5.
void BM_RunTickNull(benchmark::State& state, game::ScreenModeKind mode) {
  // The atlas is found relative to the build folder, as the game finds it.
  if (chdir(GARDEN_BINARY_DIR) != 0) return state.SkipWithError("no build folder");
  platform::null::NullBackend backend;
  game::ScreenMode = mode;
  if (!game::StartUp()) {
    game::ResetGameState();
    return state.SkipWithError("the game did not start");
  }
  if (game::TextureSlots[0].texture == nullptr) {
    ForgetGame();
    return state.SkipWithError("no atlas");
  }
  backend.windows.Find(game::MainWindow)->cursorX = CURSOR_X;
  backend.windows.Find(game::MainWindow)->cursorY = CURSOR_Y;
  backend.input.mouseButtons[0] = 1;
  RunTicks(state);
  ForgetGame();
}
BENCHMARK_CAPTURE(BM_RunTickNull, window, game::ScreenModeKind::Window)
    ->Name("BM_RunTick/null")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTickNull, fullscreen, game::ScreenModeKind::FullScreen)
    ->Name("BM_RunTick/null_fullscreen")
    ->Unit(benchmark::kMillisecond);

void BM_RunTickSdl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (chdir(GARDEN_BINARY_DIR) != 0) return state.SkipWithError("no build folder");
  platform::sdl::SdlBackend backend;
  if (!backend.DisplayAvailable()) return state.SkipWithError("SDL has no video driver here");
  if (!game::StartUp()) return state.SkipWithError("the game did not start");
  if (game::TextureSlots[0].texture == nullptr) {
    ForgetGame();
    return state.SkipWithError("no atlas");
  }
  SDL_Window* window = platform::sdl::SdlWindowOf(game::MainWindow);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&event);
  event = {};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(window);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  SDL_PushEvent(&event);
  SDL_WarpMouseInWindow(window, CURSOR_X, CURSOR_Y);
  SDL_PumpEvents();
  if (const char* path = platform::sdl::PresentPathOf(game::RenderDevice)) state.SetLabel(path);
  RunTicks(state);
  ForgetGame();
}
BENCHMARK(BM_RunTickSdl)->Name("BM_RunTick/sdl_dummy")->Unit(benchmark::kMillisecond);

}  // namespace
