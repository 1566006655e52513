// Judges a screenshot of the game's window (an XWD file) against what the game must show,
// by named checks on rectangles of the 640 x 480 client area:
//
//   screen_check <shot.xwd> <art folder> <check>...
//
//   background:X,Y,W,H     every pixel shows the tinted background: 20 x 16 tiles of 32 x 32
//                          pixels, soil in the left 16 columns and the palette strip in the
//                          right 4, each texel doubled
//   red:X,Y,W,H,N          at least N pixels of pure red (R 64 or more, no green, no blue): the
//                          colour layer of a red plant, which neither the soil nor any cursor has
//   nored:X,Y,W,H          no such pixel
//   redtop:X,Y,W,H,T       the topmost such pixel lies at y T or above: the red plants grew
//   highlight:K            the palette's highlight frames icon K (0-4) and no other
//
// Prints what each check saw. Exit 0 when every check passes, 1 when one does not, 2 when the
// files or the checks cannot be read.
//
//   screen_check --picture X,Y,W,H <shot.xwd> <art folder> <check>...
//
// A shot of a larger client area that shows the picture scaled into that rectangle, at least
// twice its size: everything around it must be black and its edges lit, and the checks judge
// the picture read back from the middle of each pixel's square. With --r5g6b5 (full screen's
// back buffer, before or after --picture) the background is judged as 16 bits keep it.
//
//   screen_check --message-box <shot.xwd> <text>
//
// Judges a screenshot of a message box's client area: it must be, pixel for pixel, the box our
// dialog manager draws for that text.
//
//   screen_check --same-picture <shot.xwd> <picture.png>
//
// Judges a picture the game saved: it must be, pixel for pixel, the screenshot, or the shot of
// a window a whole multiple of its size in which each of its pixels is a square of that many.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/dialog_box.h"
#include "platform/image/png.h"
#include "platform/raster/raster_pixel.h"
#include "tools/atlas/art.h"

namespace {

constexpr uint32_t SCREEN_WIDTH = 640;
constexpr uint32_t SCREEN_HEIGHT = 480;
constexpr uint32_t TILE_PIXELS = 32;
constexpr uint32_t SOIL_COLUMNS = 16;
constexpr int MISMATCHES_SHOWN = 8;
constexpr uint32_t PALETTE_X = 512;
constexpr uint32_t ICON_STEP = 96;  // 48 logical pixels
constexpr uint32_t ICON_TEXEL = 8;  // icons are four times enlarged, then doubled
constexpr uint32_t PALETTE_ICONS = 5;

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
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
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
  if (version != 7 || format != ZPIXMAP ||
      (visualClass != TRUE_COLOR && visualClass != DIRECT_COLOR)) {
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
      bytesPerLine < width * bytesPerPixel ||
      imageAt + uint64_t{bytesPerLine} * height > data.size()) {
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

const game::art::Sprite* FindSprite(const std::vector<game::art::Sprite>& sprites,
                                    const std::string& name) {
  for (const auto& sprite : sprites)
    if (sprite.name == name) return &sprite;
  return nullptr;
}

// texel * tint / 255, rounded to the nearest integer (never a tie: 255 is odd).
uint32_t Tinted(uint32_t texel, uint32_t tint) { return (2 * texel * tint + 255) / 510; }

// The background pixel at (x, y): tile row i, column j, each texel covering 2 x 2 pixels.
uint32_t ExpectedBackground(const game::art::Sprite& soil, const game::art::Sprite& strip,
                            uint32_t x, uint32_t y) {
  const uint32_t i = y / TILE_PIXELS, j = x / TILE_PIXELS;
  const game::art::Sprite& tile = j < SOIL_COLUMNS ? soil : strip;
  const uint32_t texel = tile.argb[(y % TILE_PIXELS / 2) * tile.width + x % TILE_PIXELS / 2];
  const uint32_t tint[3] = {255 - 2 * j, 200 - 10 * i, i * j / 2 + 40};
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) rgb = rgb << 8 | Tinted(texel >> (16 - 8 * c) & 0xFFu, tint[c]);
  return rgb;
}

bool PureRed(uint32_t rgb) { return (rgb >> 16 & 0xFFu) >= 64 && (rgb & 0xFFFFu) == 0; }

struct Rect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct Check {
  std::string kind;
  Rect rect;
  uint32_t value = 0;  // N, T or K
};

// "kind:a,b,c,..." with the count of numbers the kind takes.
bool ParseCheck(const std::string& text, Check& check) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  check.kind = text.substr(0, colon);
  std::vector<uint32_t> numbers;
  size_t at = colon + 1;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string number = text.substr(at, comma - at);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    numbers.push_back(static_cast<uint32_t>(std::stoul(number)));
    at = comma + 1;
  }
  size_t wanted = 0;
  if (check.kind == "background" || check.kind == "nored") wanted = 4;
  if (check.kind == "red" || check.kind == "redtop") wanted = 5;
  if (check.kind == "highlight") wanted = 1;
  if (wanted == 0 || numbers.size() != wanted) return false;
  if (wanted == 1) {
    check.value = numbers[0];
    return check.value < PALETTE_ICONS;
  }
  check.rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
  if (wanted == 5) check.value = numbers[4];
  return check.rect.x + check.rect.width <= SCREEN_WIDTH &&
         check.rect.y + check.rect.height <= SCREEN_HEIGHT;
}

// The highlight frame's white texels that no icon covers: along its top row and down its left
// side. Tinted (255, 255, b), they are the only pixels of the strip with full red and green.
std::vector<std::pair<uint32_t, uint32_t>> HighlightSamples(uint32_t icon) {
  std::vector<std::pair<uint32_t, uint32_t>> samples;
  const uint32_t top = ICON_STEP * icon, half = ICON_TEXEL / 2;
  for (uint32_t column = 2; column <= 13; ++column)
    samples.push_back({PALETTE_X + ICON_TEXEL * column + half, top + 2 * ICON_TEXEL + half});
  for (uint32_t row = 3; row <= 9; ++row)
    samples.push_back({PALETTE_X + ICON_TEXEL + half, top + ICON_TEXEL * row + half});
  return samples;
}

class Judge {
 public:
  Judge(const Shot& shot, const game::art::Sprite& soil, const game::art::Sprite& strip,
        bool sixteenBits)
      : shot_(shot), soil_(soil), strip_(strip), sixteenBits_(sixteenBits) {}

  bool Run(const Check& check, const std::string& text) {
    if (check.kind == "background") return Background(check.rect, text);
    if (check.kind == "highlight") return Highlight(check.value, text);
    uint32_t count = 0, top = SCREEN_HEIGHT;
    ForEach(check.rect, [&](uint32_t x, uint32_t y, uint32_t rgb) {
      if (!PureRed(rgb)) return;
      ++count;
      if (y < top) top = y;
      if (count == 1 && check.kind == "nored")
        std::printf("  red pixel at (%u, %u): %06X\n", x, y, rgb);
    });
    bool ok = false;
    if (check.kind == "red") ok = count >= check.value;
    if (check.kind == "nored") ok = count == 0;
    if (check.kind == "redtop") ok = count > 0 && top <= check.value;
    std::printf("%s %s: %u red pixels", ok ? "ok  " : "FAIL", text.c_str(), count);
    if (count > 0) std::printf(", the topmost at y %u", top);
    std::printf("\n");
    return ok;
  }

 private:
  uint32_t At(uint32_t x, uint32_t y) const { return shot_.rgb[size_t{y} * shot_.width + x]; }

  template <typename F>
  void ForEach(const Rect& rect, F f) const {
    for (uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
      for (uint32_t x = rect.x; x < rect.x + rect.width; ++x) f(x, y, At(x, y));
    }
  }

  bool Background(const Rect& rect, const std::string& text) const {
    uint64_t matching = 0;
    int shown = 0;
    ForEach(rect, [&](uint32_t x, uint32_t y, uint32_t rgb) {
      uint32_t expected = ExpectedBackground(soil_, strip_, x, y);
      if (sixteenBits_) expected = platform::raster::Quantise565(expected) & 0xFFFFFFu;
      if (rgb == expected) {
        ++matching;
      } else if (shown++ < MISMATCHES_SHOWN) {
        std::printf("  pixel (%u, %u) is %06X, the background %06X\n", x, y, rgb, expected);
      }
    });
    const uint64_t pixels = uint64_t{rect.width} * rect.height;
    const bool ok = matching == pixels;
    std::printf("%s %s: %llu of %llu pixels show the background\n", ok ? "ok  " : "FAIL",
                text.c_str(), static_cast<unsigned long long>(matching),
                static_cast<unsigned long long>(pixels));
    return ok;
  }

  bool Highlight(uint32_t wanted, const std::string& text) const {
    std::string framed;
    for (uint32_t icon = 0; icon < PALETTE_ICONS; ++icon) {
      bool all = true;
      for (const auto& [x, y] : HighlightSamples(icon)) {
        if (y < SCREEN_HEIGHT && (At(x, y) >> 8) != 0xFFFFu) all = false;
      }
      if (all) framed += (framed.empty() ? "" : ", ") + std::to_string(icon);
    }
    const bool ok = framed == std::to_string(wanted);
    std::printf("%s %s: the highlight frames icon %s\n", ok ? "ok  " : "FAIL", text.c_str(),
                framed.empty() ? "none" : framed.c_str());
    return ok;
  }

  const Shot& shot_;
  const game::art::Sprite& soil_;
  const game::art::Sprite& strip_;
  bool sixteenBits_;
};

bool IgnoreMessages(platform::DialogHandle, const platform::DialogMessage&) { return true; }

// Pixels of an ARGB picture of the shot's size whose colour is not the shot's.
uint64_t Differing(const uint32_t* argb, const Shot& shot) {
  uint64_t differing = 0;
  for (size_t i = 0; i < size_t{shot.width} * shot.height; ++i)
    differing += (argb[i] & 0xFFFFFFu) != shot.rgb[i];
  return differing;
}

int JudgeMessageBox(const char* path, const char* text) {
  Shot shot;
  std::string error;
  if (!ReadXwd(path, shot, error)) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return 2;
  }
  const platform::dialogs::MessageBoxDialog message(text, "");
  platform::dialogs::DialogBox box(message.Template(), IgnoreMessages, nullptr);
  box.Start(0);
  const uint32_t* pixels = box.Paint();
  const uint32_t width = static_cast<uint32_t>(box.Width()),
                 height = static_cast<uint32_t>(box.Height());
  if (pixels == nullptr || shot.width != width || shot.height != height) {
    std::printf("FAIL the box is %u x %u, the one for \"%s\" %u x %u\n", shot.width, shot.height,
                text, width, height);
    return 1;
  }
  const uint64_t differing = Differing(pixels, shot);
  const bool ok = differing == 0;
  std::printf("%s the message box says \"%s\": %llu of %u x %u pixels differ\n",
              ok ? "ok  " : "FAIL", text, static_cast<unsigned long long>(differing), width,
              height);
  return ok ? 0 : 1;
}

int JudgePicture(const char* shotPath, const char* picturePath) {
  Shot shot;
  std::string error;
  if (!ReadXwd(shotPath, shot, error)) {
    std::fprintf(stderr, "%s: %s\n", shotPath, error.c_str());
    return 2;
  }
  platform::image::Image picture;
  if (!platform::image::ReadPng(picturePath, picture, &error)) {
    std::fprintf(stderr, "%s: %s\n", picturePath, error.c_str());
    return 2;
  }
  const uint32_t times = picture.width == 0 ? 0 : shot.width / picture.width;
  if (times == 0 || picture.width * times != shot.width || picture.height * times != shot.height) {
    std::printf("FAIL the picture is %u x %u, the screen %u x %u\n", picture.width, picture.height,
                shot.width, shot.height);
    return 1;
  }
  std::vector<uint32_t> grown(size_t{shot.width} * shot.height);
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x)
      grown[size_t{y} * shot.width + x] =
          picture.argb[size_t{y / times} * picture.width + x / times];
  }
  const uint64_t differing = Differing(grown.data(), shot);
  const bool ok = differing == 0;
  std::printf("%s the picture is the screen at %u times its size: %llu of %u x %u pixels differ\n",
              ok ? "ok  " : "FAIL", times, static_cast<unsigned long long>(differing), shot.width,
              shot.height);
  return ok ? 0 : 1;
}

struct Placement {
  uint32_t x = 0, y = 0, width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
};

bool ParsePlacement(const std::string& text, Placement& placement) {
  return std::sscanf(text.c_str(), "%u,%u,%u,%u", &placement.x, &placement.y, &placement.width,
                     &placement.height) == 4 &&
         placement.width >= 2 * SCREEN_WIDTH && placement.height >= 2 * SCREEN_HEIGHT;
}

// The shot's picture at the placement, back at 640 x 480; false, saying why, when the bars
// around it are not black or the picture does not reach its edges.
bool Unscale(const Shot& shot, const Placement& at, Shot& picture) {
  if (at.x + at.width > shot.width || at.y + at.height > shot.height) {
    std::printf("FAIL the shot is %u x %u, too small for the picture at %u,%u %u x %u\n",
                shot.width, shot.height, at.x, at.y, at.width, at.height);
    return false;
  }
  uint32_t lit = 0, edgesDark = 0;
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      const bool inside = x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
      const uint32_t rgb = shot.rgb[size_t{y} * shot.width + x];
      const bool edge = inside && (x == at.x || y == at.y || x + 1 == at.x + at.width ||
                                   y + 1 == at.y + at.height);
      lit += !inside && rgb != 0;
      edgesDark += edge && rgb == 0;
    }
  }
  std::printf("%s  the bars around %u,%u %u x %u: %u lit pixels; %u black pixels on its edges\n",
              lit == 0 && edgesDark == 0 ? "ok  " : "FAIL", at.x, at.y, at.width, at.height, lit,
              edgesDark);
  picture.width = SCREEN_WIDTH;
  picture.height = SCREEN_HEIGHT;
  picture.rgb.assign(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
  for (uint32_t y = 0; y < SCREEN_HEIGHT; ++y) {
    for (uint32_t x = 0; x < SCREEN_WIDTH; ++x) {
      const uint32_t sx = at.x + (2 * x + 1) * at.width / (2 * SCREEN_WIDTH);
      const uint32_t sy = at.y + (2 * y + 1) * at.height / (2 * SCREEN_HEIGHT);
      picture.rgb[size_t{y} * SCREEN_WIDTH + x] = shot.rgb[size_t{sy} * shot.width + sx];
    }
  }
  return lit == 0 && edgesDark == 0;
}

struct Options {
  Placement placement;
  bool scaled = false, sixteenBits = false;
};

// The leading --picture and --r5g6b5 options, taken off the arguments; false when a placement
// cannot be read.
bool TakeOptions(int& argc, char**& argv, Options& options) {
  while (argc > 1) {
    const std::string option = argv[1];
    if (option == "--r5g6b5") {
      options.sixteenBits = true;
    } else if (option == "--picture" && argc > 2) {
      if (!ParsePlacement(argv[2], options.placement)) {
        std::fprintf(stderr, "not a placement of at least twice the picture: %s\n", argv[2]);
        return false;
      }
      options.scaled = true;
      --argc;
      ++argv;
    } else {
      break;
    }
    --argc;
    ++argv;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--message-box")
    return JudgeMessageBox(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--same-picture") return JudgePicture(argv[2], argv[3]);
  Options options;
  if (!TakeOptions(argc, argv, options)) return 2;
  const bool scaled = options.scaled, sixteenBits = options.sixteenBits;
  const Placement placement = options.placement;
  if (argc < 4) {
    std::fprintf(stderr, "usage: screen_check <shot.xwd> <art folder> <check>...\n");
    return 2;
  }
  std::vector<Check> checks;
  for (int i = 3; i < argc; ++i) {
    Check check;
    if (!ParseCheck(argv[i], check)) {
      std::fprintf(stderr, "not a check: %s\n", argv[i]);
      return 2;
    }
    checks.push_back(check);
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
  bool ok = true;
  if (scaled) {
    Shot picture;
    ok = Unscale(shot, placement, picture);
    shot = std::move(picture);
  }
  if (shot.width != SCREEN_WIDTH || shot.height != SCREEN_HEIGHT) {
    std::printf("FAIL the shot is %u x %u, expected %u x %u\n", shot.width, shot.height,
                SCREEN_WIDTH, SCREEN_HEIGHT);
    return 1;
  }
  Judge judge(shot, *soil, *strip, sixteenBits);
  for (size_t i = 0; i < checks.size(); ++i) ok = judge.Run(checks[i], argv[3 + i]) && ok;
  return ok ? 0 : 1;
}
