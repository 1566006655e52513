// Checks a screenshot of the preview window (an XWD file) against the background the game
// paints: 20 x 16 tiles of 32 x 32 pixels, soil for the left 16 columns and the palette strip
// for the right 4, each texel doubled and tinted by its tile's gradient colour.
//
//   screen_check <shot.xwd> <art folder>
//
// The strip is out of reach of every plant and must match pixel for pixel. Seeds sown in the
// first second may cover a few soil tiles, so most soil tiles must match pixel for pixel. Exit 0 when the shot
// passes, 1 when it does not, 2 when the files cannot be read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/atlas/art.h"

namespace {

constexpr uint32_t SCREEN_WIDTH = 640;
constexpr uint32_t SCREEN_HEIGHT = 480;
constexpr uint32_t TILE_PIXELS = 32;
constexpr uint32_t SOIL_COLUMNS = 16;
// Seeds are small and few after a second; a soil texture or tint gone wrong spoils every tile.
constexpr double SOIL_TILES_NEEDED = 0.75;
constexpr int MISMATCHES_SHOWN = 8;

struct Shot {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

uint32_t BigEndian32(const std::vector<uint8_t>& data, size_t at) {
  return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
         uint32_t{data[at + 3]};
}

int ShiftOf(uint32_t mask) {
  int shift = 0;
  while (shift < 32 && (mask >> shift & 1u) == 0) ++shift;
  return shift;
}

// The XWD header is 25 big-endian words, then the window name, then the colour map, then the
// image. Only what a 24-bit TrueColor or DirectColor server writes is understood.
bool ReadXwd(const std::string& path, Shot& shot, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 100) {
    error = "too short for an XWD header";
    return false;
  }
  uint32_t h[25];
  for (size_t k = 0; k < 25; ++k) h[k] = BigEndian32(data, 4 * k);
  const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
  const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12], visualClass = h[13];
  const uint32_t masks[3] = {h[14], h[15], h[16]};
  const uint32_t colourCount = h[19];
  constexpr uint32_t ZPIXMAP = 2, TRUE_COLOR = 4, DIRECT_COLOR = 5;
  if (version != 7 || format != ZPIXMAP || (visualClass != TRUE_COLOR && visualClass != DIRECT_COLOR)) {
    error = "not a colour ZPixmap XWD file (version " + std::to_string(version) + ", format " +
            std::to_string(format) + ", visual class " + std::to_string(visualClass) + ")";
    return false;
  }
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || byteOrder > 1) {
    error = "unsupported pixel layout: " + std::to_string(bitsPerPixel) + " bits per pixel";
    return false;
  }
  for (uint32_t mask : masks) {
    if (mask >> ShiftOf(mask) != 0xFFu) {
      error = "unsupported colour mask " + std::to_string(mask);
      return false;
    }
  }
  const uint64_t bytesPerPixel = bitsPerPixel / 8;
  const uint64_t imageAt = uint64_t{headerSize} + uint64_t{colourCount} * 12;
  if (headerSize < 100 || width == 0 || height == 0 || width > 16384 || height > 16384 ||
      bytesPerLine < width * bytesPerPixel || imageAt + uint64_t{bytesPerLine} * height > data.size()) {
    error = "header sizes do not fit the file";
    return false;
  }
  shot.width = width;
  shot.height = height;
  shot.rgb.assign(size_t{width} * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = imageAt + size_t{y} * bytesPerLine + x * bytesPerPixel;
      uint32_t value = 0;
      for (size_t b = 0; b < bytesPerPixel; ++b) {
        const uint32_t byte = data[at + b];
        value |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytesPerPixel - 1 - b));
      }
      uint32_t rgb = 0;
      for (uint32_t mask : masks) rgb = rgb << 8 | (value & mask) >> ShiftOf(mask);
      shot.rgb[size_t{y} * width + x] = rgb;
    }
  }
  return true;
}

const game::art::Sprite* FindSprite(const std::vector<game::art::Sprite>& sprites, const std::string& name) {
  for (const auto& sprite : sprites)
    if (sprite.name == name) return &sprite;
  return nullptr;
}

// texel * tint / 255, rounded to the nearest integer (never a tie: 255 is odd).
uint32_t Tinted(uint32_t texel, uint32_t tint) { return (2 * texel * tint + 255) / 510; }

// The background pixel at (x, y): tile row i, column j, each texel covering 2 x 2 pixels.
uint32_t ExpectedBackground(const game::art::Sprite& soil, const game::art::Sprite& strip, uint32_t x, uint32_t y) {
  const uint32_t i = y / TILE_PIXELS, j = x / TILE_PIXELS;
  const game::art::Sprite& tile = j < SOIL_COLUMNS ? soil : strip;
  const uint32_t texel = tile.argb[(y % TILE_PIXELS / 2) * tile.width + x % TILE_PIXELS / 2];
  const uint32_t tint[3] = {255 - 2 * j, 200 - 10 * i, i * j / 2 + 40};
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) rgb = rgb << 8 | Tinted(texel >> (16 - 8 * c) & 0xFFu, tint[c]);
  return rgb;
}

struct AreaCount {
  const char* name;
  uint64_t pixels = 0, matching = 0;
  int shown = 0;
};

void Count(AreaCount& area, uint32_t x, uint32_t y, uint32_t seen, uint32_t expected) {
  ++area.pixels;
  if (seen == expected) {
    ++area.matching;
  } else if (area.shown < MISMATCHES_SHOWN) {
    ++area.shown;
    std::printf("  %s pixel (%u, %u) is %06X, expected %06X\n", area.name, x, y, seen, expected);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_check <shot.xwd> <art folder>\n");
    return 2;
  }
  std::vector<game::art::Sprite> sprites;
  std::string error;
  if (!game::art::ReadArtFolder(argv[2], sprites, error)) {
    std::fprintf(stderr, "cannot read the art: %s\n", error.c_str());
    return 2;
  }
  const game::art::Sprite* soil = FindSprite(sprites, "soil");
  const game::art::Sprite* strip = FindSprite(sprites, "palette_strip");
  for (const game::art::Sprite* tile : {soil, strip}) {
    if (tile == nullptr || tile->width != TILE_PIXELS / 2 || tile->height != TILE_PIXELS / 2) {
      std::fprintf(stderr, "the art has no 16 x 16 soil and palette_strip sprites\n");
      return 2;
    }
  }
  Shot shot;
  if (!ReadXwd(argv[1], shot, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  if (shot.width != SCREEN_WIDTH || shot.height != SCREEN_HEIGHT) {
    std::printf("the shot is %u x %u, expected %u x %u\n", shot.width, shot.height, SCREEN_WIDTH, SCREEN_HEIGHT);
    return 1;
  }

  AreaCount soilArea{"soil"}, stripArea{"palette strip"};
  constexpr uint32_t TILE_ROWS = SCREEN_HEIGHT / TILE_PIXELS;
  std::vector<bool> tileMatches(size_t{TILE_ROWS} * SOIL_COLUMNS, true);
  for (uint32_t y = 0; y < SCREEN_HEIGHT; ++y) {
    for (uint32_t x = 0; x < SCREEN_WIDTH; ++x) {
      const bool inSoil = x < SOIL_COLUMNS * TILE_PIXELS;
      AreaCount& area = inSoil ? soilArea : stripArea;
      const uint64_t before = area.matching;
      Count(area, x, y, shot.rgb[size_t{y} * SCREEN_WIDTH + x], ExpectedBackground(*soil, *strip, x, y));
      if (inSoil && area.matching == before) tileMatches[y / TILE_PIXELS * SOIL_COLUMNS + x / TILE_PIXELS] = false;
    }
  }
  uint32_t soilTilesMatching = 0;
  for (bool matches : tileMatches) soilTilesMatching += matches ? 1 : 0;
  bool ok = true;
  for (const AreaCount* area : {&soilArea, &stripArea}) {
    std::printf("%s: %llu of %llu pixels as expected\n", area->name,
                static_cast<unsigned long long>(area->matching), static_cast<unsigned long long>(area->pixels));
  }
  if (stripArea.matching != stripArea.pixels) {
    std::printf("FAIL: the palette strip differs from its tinted tiles\n");
    ok = false;
  }
  std::printf("soil tiles matching in every pixel: %u of %zu\n", soilTilesMatching, tileMatches.size());
  if (soilTilesMatching < SOIL_TILES_NEEDED * static_cast<double>(tileMatches.size())) {
    std::printf("FAIL: less than %.0f%% of the soil tiles show their tinted texels\n", SOIL_TILES_NEEDED * 100);
    ok = false;
  }
  return ok ? 0 : 1;
}
