// The art format: plain text, one character per texel.
//
//   # a comment (whole lines only; blank lines are ignored)
//   colour . transparent        a palette entry: one character, then a colour
//   colour o 101010             RRGGBB is opaque
//   colour g 80E0E0E0           AARRGGBB gives the alpha as well
//   sprite leaf 16 32 4 2       a sprite: name, left, top, width, height in the image
//   .oo.                        followed by exactly `height` rows of `width` characters
//   oggo
//
// Palette entries belong to their file and are declared before use; a character may be
// declared once per file. Avoid opaque black 000000 for anything meant to be seen: the
// game keys it out. Sprites must not overlap; texels no sprite covers stay transparent.
#include "tools/atlas/art.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace game::art {
namespace {

// Sets the message as source:line: what, and returns false so that a parser can report and stop in
// one return statement.
bool Fail(std::string& error, const std::string& source, size_t line, const std::string& what) {
  error = source + ":" + std::to_string(line) + ": " + what;
  return false;
}

// Accepts the word transparent, or exactly six or eight hex digits. Six digits get full alpha, so
// 101010 becomes 0xFF101010; eight are taken as they stand, so 80E0E0E0 keeps alpha 0x80. On
// false, argb is untouched.
bool ParseColour(const std::string& word, uint32_t& argb) {
  if (word == "transparent") {
    argb = 0;
    return true;
  }
  // std::stoul by itself would take a sign or an 0x prefix, stop at the first bad character, or
  // throw. Checking length and digits first rules these out, and eight digits always fit 32 bits.
  if ((word.size() != 6 && word.size() != 8) ||
      word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  argb = uint32_t(std::stoul(word, nullptr, 16));
  if (word.size() == 6) argb |= 0xFF000000u;
  return true;
}

}  // namespace

// A line-by-line parser with two states: while rowsLeft is above zero each line is a row of the
// open sprite, otherwise it is a comment, a blank or a declaration. The palette lives for one
// call, so nothing declared in one file reaches the next. On failure, sprites keeps what was
// appended so far, including a half-read sprite.
bool ParseArt(const std::string& text, const std::string& source, std::vector<Sprite>& sprites,
              std::string& error) {
  std::map<char, uint32_t> palette;
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  Sprite* open = nullptr;  // the sprite whose rows are being read
  uint32_t rowsLeft = 0;
  while (std::getline(in, line)) {
    ++number;
    // ReadArtFile opens files in binary, so CRLF line ends arrive here with their carriage return,
    // which would count as a texel.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Rows are tested before comments and blank lines: inside a sprite a blank line is a row of
    // the wrong width, and a # is looked up in the palette, where it can never be.
    if (open && rowsLeft > 0) {
      if (line.size() != open->width)
        return Fail(error, source, number,
                    "row of " + std::to_string(line.size()) + " texels, sprite is " +
                        std::to_string(open->width) + " wide");
      for (char c : line) {
        const auto entry = palette.find(c);
        if (entry == palette.end())
          return Fail(error, source, number,
                      std::string("character '") + c + "' not in the palette");
        open->argb.push_back(entry->second);
      }
      --rowsLeft;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "colour") {
      std::string key, value, extra;
      uint32_t argb = 0;
      // The key must be one character other than #, and the attempt to read a further word refuses
      // anything after the colour.
      if (!(words >> key >> value) || key.size() != 1 || key[0] == '#' || (words >> extra) ||
          !ParseColour(value, argb))
        return Fail(error, source, number,
                    "expected: colour <character> <RRGGBB|AARRGGBB|transparent>");
      if (!palette.emplace(key[0], argb).second)
        return Fail(error, source, number, "character '" + key + "' declared twice");
    } else if (keyword == "sprite") {
      Sprite sprite;
      std::string extra;
      // Each side must be 1 to 4096. The position is only read here; whether the sprite fits its
      // image is ComposeSprites's check.
      if (!(words >> sprite.name >> sprite.x >> sprite.y >> sprite.width >> sprite.height) ||
          (words >> extra) || sprite.width == 0 || sprite.height == 0 || sprite.width > 4096 ||
          sprite.height > 4096)
        return Fail(error, source, number, "expected: sprite <name> <x> <y> <width> <height>");
      sprites.push_back(std::move(sprite));
      // Taken again after each push_back, since growing the vector moves the sprites and would
      // leave an older pointer dangling.
      open = &sprites.back();
      rowsLeft = open->height;
    } else {
      return Fail(error, source, number, "unknown keyword '" + keyword + "'");
    }
  }
  // The text ended inside a sprite, so the line reported is the last one read.
  if (rowsLeft > 0)
    return Fail(error, source, number,
                "sprite " + open->name + " misses " + std::to_string(rowsLeft) + " rows");
  return true;
}

bool ReadArtFolder(const std::string& folder, std::vector<Sprite>& sprites, std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(folder, code))
    if (entry.is_regular_file() && entry.path().extension() == ".txt")
      files.push_back(entry.path());
  // When the folder can't be opened the iterator starts at its end, so the loop above runs zero
  // times and the failure shows only in code.
  if (code) {
    error = folder + ": " + code.message();
    return false;
  }
  // Directory iteration has no set order; sorting makes the order of the sprites, and which error
  // is met first, repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& path : files)
    if (!ReadArtFile(path.string(), sprites, error)) return false;
  return true;
}

bool ReadArtFile(const std::string& path, std::vector<Sprite>& sprites, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the file stream, not the text: a file that didn't open fails here, while an empty one
  // goes on to ParseArt and adds no sprites.
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  return ParseArt(text.str(), path, sprites, error);
}

// Builds in a local image and moves it to out at the end, so a refused set of sprites leaves out
// as it was.
bool ComposeSprites(const std::vector<Sprite>& sprites, uint32_t width, uint32_t height,
                    platform::image::Image& out, std::string& error) {
  platform::image::Image image;
  image.width = width;
  image.height = height;
  image.argb.assign(size_t(width) * height, 0);
  // One entry per texel, naming the sprite that claimed it. Transparent texels claim their place
  // too, so two sprites may not share even an invisible corner.
  std::vector<const Sprite*> owner(image.argb.size(), nullptr);
  for (const Sprite& s : sprites) {
    if (s.argb.size() != size_t(s.width) * s.height) {
      error = "sprite " + s.name + " has " + std::to_string(s.argb.size()) + " texels, not " +
              std::to_string(s.width) + "x" + std::to_string(s.height);
      return false;
    }
    // Subtracting after the position test avoids the wrap that x + width could have. In a 256-wide
    // image, x 250 leaves 6 texels, so a width of 16 is refused.
    if (s.x > width || s.width > width - s.x || s.y > height || s.height > height - s.y) {
      error = "sprite " + s.name + " lies outside the " + std::to_string(width) + "x" +
              std::to_string(height) + " image";
      return false;
    }
    for (uint32_t y = 0; y < s.height; ++y) {
      for (uint32_t x = 0; x < s.width; ++x) {
        const size_t at = size_t(s.y + y) * width + s.x + x;
        if (owner[at]) {
          error = "sprite " + s.name + " overlaps " + owner[at]->name;
          return false;
        }
        owner[at] = &s;
        image.argb[at] = s.argb[size_t(y) * s.width + x];
      }
    }
  }
  out = std::move(image);
  return true;
}

platform::image::Image PreviewImage(const platform::image::Image& image, uint32_t scale) {
  platform::image::Image preview;
  preview.width = image.width * scale;
  preview.height = image.height * scale;
  preview.argb.resize(size_t(preview.width) * preview.height);
  for (uint32_t y = 0; y < preview.height; ++y) {
    for (uint32_t x = 0; x < preview.width; ++x) {
      uint32_t texel = image.argb[size_t(y / scale) * image.width + x / scale];
      if (texel == 0xFF000000u) texel = 0;  // the game's colour key
      // The squares are 8 pixels of the enlarged image whatever the scale, so at scale 4 one
      // covers 2x2 texels.
      const uint32_t check = ((x / 8 + y / 8) & 1) ? 0xA0 : 0x70;
      const uint32_t a = texel >> 24;
      uint32_t pixel = 0xFF000000u;
      for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (texel >> shift) & 255;
        // Adding 127 rounds the division to nearest. Channel 0xE0 at alpha 0x80 over 0x70 gives
        // (224*128 + 112*127 + 127) / 255 = 168; at alpha 255 the channel comes out unchanged.
        pixel |= ((c * a + check * (255 - a) + 127) / 255) << shift;
      }
      preview.argb[size_t(y) * preview.width + x] = pixel;
    }
  }
  return preview;
}

bool DesktopIcon(const std::vector<Sprite>& icons, uint32_t size, platform::image::Image& out,
                 std::string& error) {
  const Sprite* source = nullptr;
  // The zero tests guard the remainder, and the texel count keeps the copy below inside argb. With
  // sides 16, 32 and 48, size 96 picks 48 and size 64 picks 32; between equal sides the first
  // wins.
  for (const Sprite& icon : icons)
    if (size != 0 && icon.width == icon.height && icon.width != 0 && size % icon.width == 0 &&
        icon.argb.size() == size_t(icon.width) * icon.height &&
        (source == nullptr || icon.width > source->width))
      source = &icon;
  if (source == nullptr) {
    error = "no square icon whose side divides " + std::to_string(size);
    return false;
  }
  const uint32_t scale = size / source->width;
  platform::image::Image image;
  image.width = size;
  image.height = size;
  image.argb.resize(size_t(size) * size);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x)
      image.argb[size_t(y) * size + x] =
          source->argb[size_t(y / scale) * source->width + x / scale];
  out = std::move(image);
  return true;
}

bool BuildAtlas(const std::string& folder, platform::image::Image& atlas, std::string& error) {
  std::vector<Sprite> sprites;
  platform::image::Image image;
  if (!ReadArtFolder(folder, sprites, error) ||
      !ComposeSprites(sprites, ATLAS_SIZE, ATLAS_SIZE, image, error))
    return false;
  // This texel also lies in the cell from (144, 0) to (159, 15), which AtlasPreview draws as the
  // colour layer of stage 9. The atlas is handed over only after this test.
  if (image.argb[WHITE_TEXEL_Y * ATLAS_SIZE + WHITE_TEXEL_X] != 0xFFFFFFFFu) {
    error = "texel (" + std::to_string(WHITE_TEXEL_X) + ", " + std::to_string(WHITE_TEXEL_Y) +
            ") must be opaque white";
    return false;
  }
  atlas = std::move(image);
  return true;
}

namespace {

// A tinted, alpha-blended copy of an atlas rectangle, enlarged by a whole factor, as the
// game's sprites at angle 0 with point filtering look (rounded once, so a channel may differ
// from the renderer's by one).
void Stamp(platform::image::Image& target, const platform::image::Image& atlas, uint32_t srcX,
           uint32_t srcY, uint32_t size, int32_t left, int32_t top, uint32_t scale, uint32_t tint) {
  // Walks target pixels, and dividing by scale finds the texel behind each. The source rectangle
  // isn't checked against the atlas, so the caller must keep it inside.
  for (uint32_t y = 0; y < size * scale; ++y) {
    for (uint32_t x = 0; x < size * scale; ++x) {
      // Signed 64-bit positions let a stamp start left of or above the target, or run past its far
      // edges; the pixels outside are skipped.
      const int64_t px = int64_t(left) + x, py = int64_t(top) + y;
      if (px < 0 || py < 0 || px >= int64_t(target.width) || py >= int64_t(target.height)) continue;
      uint32_t texel = atlas.argb[size_t(srcY + y / scale) * atlas.width + srcX + x / scale];
      // The colour key gets alpha 0, and the blend below then gives back the pixel already there.
      if (texel == 0xFF000000u) texel = 0;
      const uint32_t a = ((texel >> 24) * (tint >> 24) + 127) / 255;
      uint32_t& pixel = target.argb[size_t(py) * target.width + size_t(px)];
      uint32_t blended = 0xFF000000u;
      for (uint32_t shift = 0; shift < 24; shift += 8) {
        // The tint multiplies each channel: a white texel takes the tint's colour, a black one
        // stays black. 0xE0 under a tint of 0xB4 gives (224*180 + 127) / 255 = 158.
        const uint32_t s = (((texel >> shift) & 255) * ((tint >> shift) & 255) + 127) / 255;
        const uint32_t d = (pixel >> shift) & 255;
        blended |= ((s * a + d * (255 - a) + 127) / 255) << shift;
      }
      pixel = blended;
    }
  }
}

}  // namespace

// Stamp reads cells up to x 159 and y 47, so the atlas must be at least 160x48.
platform::image::Image AtlasPreview(const platform::image::Image& atlas) {
  constexpr uint32_t SCALE = 4;
  constexpr uint32_t PITCH = 96;  // between plants, and between rows of plants
  const uint32_t tints[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFF0B4D2u};
  const platform::image::Image enlarged = PreviewImage(atlas, SCALE);
  platform::image::Image preview;
  preview.width = enlarged.width;
  const uint32_t panelTop = enlarged.height;
  // Four rows of 96 and a margin of 16 make 400 pixels. Soil tiles are 32 pixels a side, so the
  // thirteenth row of them is cut in half by Stamp's clipping.
  const uint32_t panelBottom = panelTop + PITCH * 4 + 16;
  preview.height = panelBottom;
  preview.argb = enlarged.argb;
  // Growing the array keeps the enlarged atlas in place only because the width is unchanged and
  // rows run top to bottom; the new rows start opaque black.
  preview.argb.resize(size_t(preview.width) * preview.height, 0xFF000000u);
  // Soil at the garden's size relative to the plants, in a tint from the middle of the field.
  for (uint32_t y = panelTop; y < panelBottom; y += 16 * SCALE / 2)
    for (uint32_t x = 0; x < preview.width; x += 16 * SCALE / 2)
      Stamp(preview, atlas, 0, 32, 16, int32_t(x), int32_t(y), SCALE / 2, 0xFFF09664u);
  // Ten stages end at 16 + 96*9 + 64 = 944, within the 1024 pixels of an enlarged 256-texel atlas.
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t stage = 0; stage < 10; ++stage) {
      const int32_t left = int32_t(16 + PITCH * stage);
      const int32_t top = int32_t(panelTop + 16 + PITCH * row);
      // The base layer must come first, as the tinted layer is blended over what is already there.
      Stamp(preview, atlas, 16 * stage, 16, 16, left, top, SCALE, 0xFFFFFFFFu);
      Stamp(preview, atlas, 16 * stage, 0, 16, left, top, SCALE, tints[row]);
    }
  }
  return preview;
}

}  // namespace game::art
