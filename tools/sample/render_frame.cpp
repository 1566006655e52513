// Renders the sample garden frame headless through the game's start-up on the null backend and
// writes it as a PNG, so the art and the renderer can be looked at without a display.
//   render_frame [out.png [seed]]   run where files/system.dds is
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/startup.h"
#include "gfx/device.h"
#include "gfx/texture.h"
#include "platform/image/png.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "tools/sample/sample_frame.h"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "sample-frame.png";
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;

  platform::null::NullBackend backend;
  if (!game::StartUp() || game::TextureSlots[0].texture == nullptr) return 1;

  sample::PlantSampleGarden(seed);
  game::ClearFrame();
  if (!game::BeginFrame()) return 1;
  sample::DrawSampleFrame();
  game::EndFrame();

  uint32_t width = 0, height = 0;
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, &width, &height);
  const platform::image::Image image{width, height,
                                     std::vector<uint32_t>(pixels, pixels + width * height)};
  const bool written = platform::image::WritePng(out, image);
  game::ShutDown();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  std::printf("%s: %ux%u\n", out, width, height);
  return 0;
}
