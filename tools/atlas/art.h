#pragma once
// Pixel art authored as text, turned into images. The format is described in art.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace game::art {

struct Sprite {
  std::string name;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;  // width*height, top row first
};

// Parses the text of one art file; source names it in messages. Appends its sprites.
bool ParseArt(const std::string& text, const std::string& source, std::vector<Sprite>& sprites,
              std::string& error);

// Parses every *.txt file of a folder, in name order.
bool ReadArtFolder(const std::string& folder, std::vector<Sprite>& sprites, std::string& error);
// Parses one art file.
bool ReadArtFile(const std::string& path, std::vector<Sprite>& sprites, std::string& error);

// Places the sprites on a transparent image; each must lie inside it and none may
// cover a texel another one covers.
bool ComposeSprites(const std::vector<Sprite>& sprites, uint32_t width, uint32_t height,
                    platform::image::Image& out, std::string& error);

// The image enlarged by nearest neighbour and laid over a grey checkerboard, so that
// transparent texels show as such. Opaque black counts as transparent, as in the game.
platform::image::Image PreviewImage(const platform::image::Image& image, uint32_t scale);

// The sizes of the desktop's icon theme we install, in texels each way.
constexpr uint32_t DESKTOP_ICON_SIZES[] = {16, 32, 48, 64, 96, 128, 256};

// A square desktop icon of `size` texels: the largest of the square sprites whose side divides
// the size, enlarged by nearest neighbour so that the pixel art stays crisp; transparent
// texels stay transparent. False when no sprite divides it.
bool DesktopIcon(const std::vector<Sprite>& icons, uint32_t size, platform::image::Image& out,
                 std::string& error);

constexpr uint32_t ATLAS_SIZE = 256;
// FillRect stretches this texel, so it must be opaque white.
constexpr uint32_t WHITE_TEXEL_X = 150;
constexpr uint32_t WHITE_TEXEL_Y = 8;

// Reads the art folder and lays it out as the 256x256 atlas, refusing an atlas without
// its white texel.
bool BuildAtlas(const std::string& folder, platform::image::Image& atlas, std::string& error);

// The atlas enlarged, with the plants below it as the garden draws them: each stage's
// base layer, then its colour layer tinted in a few colours, over tinted soil.
platform::image::Image AtlasPreview(const platform::image::Image& atlas);

}  // namespace game::art
