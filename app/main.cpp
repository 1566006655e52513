// A preview of the garden until the full game arrives: the real window, device, atlas and
// growth rules, with seeds sown by the program itself. Esc or closing the window quits.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "app/main_loop.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/reset.h"
#include "gfx/texture.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_shell.h"
#include "platform/sdl/sdl_window.h"

namespace {

constexpr uint32_t KEY_ESCAPE = 27;
constexpr int32_t TICKS_PER_SOWING = 12;
constexpr const char* WINDOW_TITLE = " ポロネミカ";

uint32_t TickCount = 0;

void PreviewWindowProcedure(const platform::Message& message) {
  using platform::MessageKind;
  switch (message.kind) {
    case MessageKind::Create:
      game::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
      break;
    case MessageKind::ActivateApp:
      game::AppActive = message.wParam != 0;
      break;
    case MessageKind::KeyDown:
      if (message.wParam == KEY_ESCAPE) platform::sdl::DestroyWindow(message.window);
      break;
    case MessageKind::Destroy:
      platform::GetShell().PostQuitMessage(0);
      break;
    default:
      platform::sdl::DefaultWindowProcedure(message);
      break;
  }
}

// Now and then a seed of a random colour lands on a random cell, sown by the garden's own rule
// through a cursor held over that cell.
void PreviewTick() {
  const bool sow = ++TickCount % TICKS_PER_SOWING == 0;
  const int32_t column = game::Random() % game::GARDEN_COLUMNS;
  const int32_t row = game::Random() % game::GARDEN_ROWS;
  const int32_t tool = game::Random() % 3;
  game::ClearFrame();
  if (game::BeginFrame()) {
    game::DrawBackground();
    game::StepGarden(sow, 16 * column + 8, 16 * row + 16, tool, 1, game::DrawGardenCell);
    game::EndFrame();
  }
  game::PresentFrame();
}

}  // namespace

int main() {
  platform::sdl::SdlShell shell;
  platform::SetShell(&shell);
  platform::sdl::SdlGraphicsApi graphics;
  platform::SetGraphicsApi(&graphics);

  game::MainWindow = platform::sdl::CreateWindow(WINDOW_TITLE, PreviewWindowProcedure);
  if (game::MainWindow == nullptr) {
    std::fprintf(stderr, "no window can be opened (is there a display?)\n");
    return 0;
  }
  platform::sdl::SetWindowIcon(game::MainWindow, "files/icon32.dds");
  if (!game::InitGraphics()) return 0;
  game::LoadSystemTextures();
  game::ResetGarden();

  const int32_t exitCode = game::RunMainLoop(PreviewTick, [](float) {});
  game::ReleaseGraphics();
  return exitCode;
}
