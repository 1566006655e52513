// Hostile save files. Whatever a file holds is loaded, then grown for a few thousand ticks at
// each growth speed with the cursor sowing and watering, and drawn through the rasteriser by
// the game's own tick now and then. The grid is then saved and loaded again, which must give
// back every field.
//
// The bytes after the grid's 6720, which a load ignores, steer the cursor: four per stretch
// of 16 ticks (x, y, then the button in bit 0 and the tool in bits 1-2, the fourth unused).
// Without them the cursor sweeps the field with every tool in turn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/random.h"
#include "core/shell_state.h"
#include "garden/garden.h"
#include "garden/garden_state.h"
#include "garden/save_file.h"
#include "garden/scene.h"
#include "gfx/device.h"
#include "gfx/texture.h"
#include "input/input.h"
#include "platform/null/null_backend.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int32_t TICKS_PER_SPEED = 1500;
// Drawing a whole frame costs as much as a few hundred undrawn ticks.
constexpr int32_t DRAWN_EVERY = 250;
constexpr int32_t STRETCH_TICKS = 16;
constexpr size_t STRETCH_BYTES = 4;

platform::null::NullBackend* Backend = nullptr;
std::filesystem::path LoadedFile;
std::filesystem::path SavedFile;

struct Cursor {
  int32_t x, y;
  bool held;
  game::ToolKind tool;
};

Cursor CursorAt(const uint8_t* control, size_t size, int32_t tick) {
  const size_t stretches = size / STRETCH_BYTES;
  if (stretches == 0) {
    return {8 + tick * 3 % 240, 16 + tick / 80 * 16 % 224, true,
            static_cast<game::ToolKind>(tick / 300 % 4)};
  }
  const uint8_t* s =
      control + static_cast<size_t>(tick / STRETCH_TICKS) % stretches * STRETCH_BYTES;
  // A little past every edge of the field, the palette included.
  return {s[0] + s[0] / 8 - 16, s[1] - 16, (s[2] & 1) != 0,
          static_cast<game::ToolKind>((s[2] >> 1) & 3)};
}

// The visitor of undrawn ticks: the pass must hand over cells of the field and drops of 0-2.
void CheckVisit(int32_t column, int32_t row, const game::GardenCell&, int32_t drop) {
  if (column < 0 || column >= game::GARDEN_COLUMNS || row < 0 || row >= game::GARDEN_ROWS ||
      drop < 0 || drop > 2) {
    __builtin_trap();
  }
}

void DrawnTick(const Cursor& cursor) {
  platform::null::NullWindows::Record* window = Backend->windows.Find(game::MainWindow);
  window->cursorX = cursor.x * 2;
  window->cursorY = cursor.y * 2;
  Backend->input.mouseButtons[0] = cursor.held ? 0x80 : 0;
  game::Tool = cursor.tool;
  game::RunTick();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Backend = new platform::null::NullBackend;
  LoadedFile = fuzzsupport::ScratchFolder() / "loaded.dat";
  SavedFile = fuzzsupport::ScratchFolder() / "files" / "sf.dat";
  game::CreateMainWindow();
  if (!game::InitGraphics() || !game::InitInput()) __builtin_trap();
  game::LoadTexture(GARDEN_ATLAS_FILE, 0);
  if (game::TextureSlots[0].texture == nullptr) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::WriteWholeFile(LoadedFile, data, size);
  game::ResetGardenLayer();
  game::SeedRandom(1);
  game::Scene = game::SceneKind::Garden;
  // Only the records: the devices made at the start stay for every input.
  game::InputHeld = game::InputPressed = game::InputPrevious = {};
  game::LoadGarden(LoadedFile);

  const uint8_t* control = data + game::GARDEN_FILE_BYTES;
  const size_t controlSize = size > game::GARDEN_FILE_BYTES ? size - game::GARDEN_FILE_BYTES : 0;
  int32_t tick = 0;
  for (int32_t speed = 0; speed <= 1; ++speed) {
    game::GrowthSpeed = speed;
    for (int32_t i = 0; i < TICKS_PER_SPEED; ++i, ++tick) {
      const Cursor cursor = CursorAt(control, controlSize, tick);
      if (i % DRAWN_EVERY == 0 || i == TICKS_PER_SPEED - 1) {
        DrawnTick(cursor);
      } else {
        game::StepGarden(cursor.held, cursor.x, cursor.y, cursor.tool, speed, CheckVisit);
      }
    }
  }

  game::GardenCell before[game::GARDEN_ROWS][game::GARDEN_COLUMNS];
  std::memcpy(before, game::GardenGrid, sizeof before);
  if (!game::SaveGarden(SavedFile)) __builtin_trap();
  std::memset(static_cast<void*>(game::GardenGrid), 0xA5, sizeof game::GardenGrid);
  if (!game::LoadGarden(SavedFile) || std::memcmp(before, game::GardenGrid, sizeof before) != 0)
    __builtin_trap();
  return 0;
}
