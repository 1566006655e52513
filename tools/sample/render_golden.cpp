// Writes the golden frames of the garden scene, in a window and full screen, and the title
// scene, which the unit tests compare with. Run it
// only when a change to the scene, the art or the renderer is meant to change the picture,
// and look at the new picture before committing it:
//   cmake --build build --target golden_frames
//   render_golden <atlas.dds> <garden.png> <garden_fullscreen.png> <title.png>
#include <cstdio>

#include "platform/image/png.h"
#include "tools/sample/garden_scene.h"

namespace {

bool Write(const platform::image::Image& frame, const char* scene, const char* atlas,
           const char* out) {
  if (frame.argb.empty()) {
    std::fprintf(stderr, "render_golden: cannot render the %s scene with %s\n", scene, atlas);
    return false;
  }
  if (!platform::image::WritePng(out, frame)) {
    std::fprintf(stderr, "render_golden: cannot write %s\n", out);
    return false;
  }
  std::printf("%s: %ux%u\n", out, frame.width, frame.height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: render_golden <atlas.dds> <garden.png> <garden_fullscreen.png> "
                 "<title.png>\n");
    return 2;
  }
  const bool garden = Write(sample::RenderGardenScene(argv[1]), "garden", argv[1], argv[2]);
  const bool fullScreen =
      Write(sample::RenderGardenScene(argv[1], game::ScreenModeKind::FullScreen),
            "full-screen garden", argv[1], argv[3]);
  const bool title = Write(sample::RenderTitleScene(argv[1]), "title", argv[1], argv[4]);
  return garden && fullScreen && title ? 0 : 1;
}
