// Writes the garden scene's golden frame, which the unit tests compare with exactly. Run it
// only when a change to the scene, the art or the renderer is meant to change the picture,
// and look at the new picture before committing it:
//   cmake --build build --target golden_frames
//   render_golden <atlas.dds> <out.png>
#include <cstdio>

#include "platform/cpu/png.h"
#include "tools/sample/garden_scene.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_golden <atlas.dds> <out.png>\n");
    return 2;
  }
  const platform::cpu::Image frame = sample::RenderGardenScene(argv[1]);
  if (frame.argb.empty()) {
    std::fprintf(stderr, "render_golden: cannot render the garden scene with %s\n", argv[1]);
    return 1;
  }
  if (!platform::cpu::WritePng(argv[2], frame)) {
    std::fprintf(stderr, "render_golden: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %ux%u\n", argv[2], frame.width, frame.height);
  return 0;
}
