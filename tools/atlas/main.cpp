// Builds the texture atlas and the window icons from their text art.
//
//   make_atlas <art folder> <atlas.dds>
//   make_atlas --preview <art folder> <preview.png>
//   make_atlas --icons <icon folder> <output folder> [--png]
//   make_atlas --desktop-icons <output folder> <icon name> <art file>...
//
// The atlas is 256x256 texels. The preview shows it 4x over a checkerboard, with the
// plants below as the garden draws them. Each icon file holds one sprite at 0,0 that
// becomes <output folder>/<sprite name>.dds (and, with --png, an 8x .png beside it). The
// desktop icons are PNG files laid out as an icon theme's folders are:
// <output folder>/<size>x<size>/apps/<icon name>.png.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/image/image.h"
#include "platform/image/png.h"
#include "tools/atlas/art.h"

namespace {

using platform::image::Image;

int Usage() {
  std::fprintf(stderr,
               "usage: make_atlas <art folder> <atlas.dds>\n"
               "       make_atlas --preview <art folder> <preview.png>\n"
               "       make_atlas --icons <icon folder> <output folder> [--png]\n"
               "       make_atlas --desktop-icons <output folder> <icon name> <art file>...\n");
  return 2;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written =
      !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int Complain(const std::string& what) {
  std::fprintf(stderr, "make_atlas: %s\n", what.c_str());
  return 1;
}

int BuildAtlas(const std::string& folder, const std::string& dds) {
  Image atlas;
  std::string error;
  if (!game::art::BuildAtlas(folder, atlas, error)) return Complain(error);
  if (!WriteFile(dds, platform::image::EncodeDdsArgb(atlas)))
    return Complain("cannot write " + dds);
  return 0;
}

int Preview(const std::string& folder, const std::string& png) {
  Image atlas;
  std::string error;
  if (!game::art::BuildAtlas(folder, atlas, error)) return Complain(error);
  if (!platform::image::WritePng(png.c_str(), game::art::AtlasPreview(atlas)))
    return Complain("cannot write " + png);
  return 0;
}

int BuildIcons(const std::string& folder, const std::string& outFolder, bool png) {
  std::vector<game::art::Sprite> sprites;
  std::string error;
  if (!game::art::ReadArtFolder(folder, sprites, error)) return Complain(error);
  if (sprites.empty()) return Complain(folder + ": no icons");
  for (const game::art::Sprite& icon : sprites) {
    Image image;
    if (!game::art::ComposeSprites({icon}, icon.width, icon.height, image, error))
      return Complain("icon " + icon.name + ": " + error);
    const std::string base = outFolder + "/" + icon.name;
    if (!WriteFile(base + ".dds", platform::image::EncodeDdsArgb(image)))
      return Complain("cannot write " + base + ".dds");
    if (png &&
        !platform::image::WritePng((base + ".png").c_str(), game::art::PreviewImage(image, 8)))
      return Complain("cannot write " + base + ".png");
  }
  return 0;
}

int BuildDesktopIcons(const std::string& outFolder, const std::string& name,
                      const std::vector<std::string>& artFiles) {
  std::vector<game::art::Sprite> sprites;
  std::string error;
  for (const std::string& file : artFiles)
    if (!game::art::ReadArtFile(file, sprites, error)) return Complain(error);
  for (const uint32_t size : game::art::DESKTOP_ICON_SIZES) {
    Image image;
    if (!game::art::DesktopIcon(sprites, size, image, error)) return Complain(error);
    const std::string side = std::to_string(size);
    const std::filesystem::path apps =
        std::filesystem::path(outFolder) / (side + "x" + side) / "apps";
    std::error_code made;
    std::filesystem::create_directories(apps, made);
    const std::string png = (apps / (name + ".png")).string();
    if (made || !platform::image::WritePng(png.c_str(), image))
      return Complain("cannot write " + png);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--icons") return BuildIcons(args[1], args[2], false);
  if (args.size() == 4 && args[0] == "--icons" && args[3] == "--png")
    return BuildIcons(args[1], args[2], true);
  if (args.size() >= 4 && args[0] == "--desktop-icons")
    return BuildDesktopIcons(args[1], args[2], {args.begin() + 3, args.end()});
  if (args.size() == 3 && args[0] == "--preview") return Preview(args[1], args[2]);
  if (args.size() == 2 && args[0].rfind("--", 0) != 0) return BuildAtlas(args[0], args[1]);
  return Usage();
}
