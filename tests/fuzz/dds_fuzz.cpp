// Hostile texture files. The bytes go to the DDS reader straight, then as a file through the
// game's texture load (the colour key, the raster texture); a texture that loads is drawn whole
// and in pieces, point-sampled and filtered, through the rasteriser.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/main_window.h"
#include "core/handle.h"
#include "gfx/device.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "platform/image/image.h"
#include "platform/null/null_backend.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

platform::null::NullBackend* Backend = nullptr;
fuzzsupport::QuietShell* Quiet = nullptr;
std::filesystem::path TextureFile;

void CheckDecoded(const uint8_t* data, size_t size) {
  platform::image::Image image;
  image.width = 7;
  if (!platform::image::DecodeDds(data, size, image)) {
    if (image.width != 7) __builtin_trap();  // a refusal leaves the output alone
    return;
  }
  if (image.width == 0 || image.height == 0 ||
      image.argb.size() != size_t{image.width} * image.height) {
    __builtin_trap();
  }
}

void DrawSlot() {
  game::ClearFrame();
  if (!game::BeginFrame()) return;
  // Slot coordinates count in 256ths of the texture, whatever its own size.
  game::DrawSprite(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255, 255, 0, 0, 256, 256, false,
                   false);
  game::DrawSprite(10.0f, 20.0f, 3.0f, 2.0f, 0.5f, 0, 200, 100, 50, 128, 16, 16, 16, 16, false,
                   true);
  game::DrawSprite(100.0f, 100.0f, 0.5f, 4.0f, 0.0f, 0, 255, 255, 255, 255, 250, 3, 40, 300, true,
                   true);
  game::EndFrame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Backend = new platform::null::NullBackend;
  Quiet = new fuzzsupport::QuietShell(Backend->system.shell);
  platform::SetShell(Quiet);
  TextureFile = fuzzsupport::ScratchFolder() / "texture.dds";
  game::CreateMainWindow();
  if (!game::InitGraphics()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDecoded(data, size);
  fuzzsupport::WriteWholeFile(TextureFile, data, size);
  const uint64_t boxes = Quiet->messageBoxes;
  game::LoadTexture(TextureFile.c_str(), 0);
  const game::TextureSlot& slot = game::TextureSlots[0];
  // Loaded or not, the slot is addressed as 256x256; only a failure shows its box.
  if (slot.width != 256 || slot.height != 256) __builtin_trap();
  if ((slot.texture == nullptr) != (Quiet->messageBoxes == boxes + 1)) __builtin_trap();
  if (slot.texture != nullptr) DrawSlot();
  game::ReleaseHandle(game::TextureSlots[0].texture);
  return 0;
}
