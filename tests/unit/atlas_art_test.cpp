/*
 * Tests the sprite-art tools from text to finished image: parsing palettes and rows, composing
 * sprites into an atlas, and scaling square sprites into desktop icons. The first tests feed small
 * hand-written inputs and compare exact texels or a fragment of the error. Later ones build the
 * atlas and icons from the resource folders and check where things are drawn. The atlas is built
 * once and shared by the tests of its fixture, which read it through a helper that applies the
 * same black colour key as the texture loader. Texels are 32-bit values with alpha in the top
 * byte, stored row by row, so (x, y) is at y * width + x.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/image/image.h"
#include "tools/atlas/art.h"

namespace {

using game::art::Sprite;
using platform::image::Image;

const std::string ART_DIR = std::string(GARDEN_RESOURCES_DIR) + "/art";
const std::string ICON_DIR = std::string(GARDEN_RESOURCES_DIR) + "/icons";

// The first sprite's lines end in CR LF and the others in LF, so a parser that kept the CR would
// see three characters in a row declared two wide. A six-digit colour gains full alpha (FF0000
// becomes 0xFFFF0000), while eight digits carry their own alpha first (80FFFFFF).
TEST(ArtParser, ReadsPaletteAndRows) {
  const std::string text =
      "# two sprites\n"
      "colour . transparent\n"
      "colour r FF0000\n"
      "colour h 80FFFFFF\n"
      "\n"
      "sprite a 3 4 2 2\r\n"
      ".r\r\n"
      "h.\r\n"
      "sprite b 0 0 3 1\n"
      "rhr\n";
  std::vector<Sprite> sprites;
  std::string error;
  ASSERT_TRUE(game::art::ParseArt(text, "t.txt", sprites, error)) << error;
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].name, "a");
  EXPECT_EQ(sprites[0].x, 3u);
  EXPECT_EQ(sprites[0].y, 4u);
  EXPECT_EQ(sprites[0].argb, (std::vector<uint32_t>{0, 0xFFFF0000u, 0x80FFFFFFu, 0}));
  EXPECT_EQ(sprites[1].argb, (std::vector<uint32_t>{0xFFFF0000u, 0x80FFFFFFu, 0xFFFF0000u}));
}

struct BadArt {
  const char* what;
  const char* text;
  const char* message;  // part of the error
};

TEST(ArtParser, RejectsBadArtNamingTheLine) {
  const BadArt cases[] = {
      {"unknown palette character", "colour . transparent\nsprite a 0 0 2 2\n..\n.x\n",
       "t.txt:4: character 'x' not in the palette"},
      {"short row", "colour . transparent\nsprite a 0 0 3 2\n...\n..\n",
       "t.txt:4: row of 2 texels"},
      {"long row", "colour . transparent\nsprite a 0 0 3 1\n....\n", "t.txt:3: row of 4 texels"},
      {"missing rows", "colour . transparent\nsprite a 0 0 1 3\n.\n", "misses 2 rows"},
      {"colour used before it is declared", "sprite a 0 0 1 1\n.\ncolour . transparent\n",
       "character '.' not in the palette"},
      {"character declared twice", "colour a 112233\ncolour a 445566\n",
       "t.txt:2: character 'a' declared twice"},
      {"colour of five digits", "colour a 11223\n", "t.txt:1: expected: colour"},
      {"colour not hex", "colour a 11223G\n", "t.txt:1: expected: colour"},
      {"key of two characters", "colour ab 112233\n", "t.txt:1: expected: colour"},
      {"sprite without its size", "sprite a 0 0 4\n", "t.txt:1: expected: sprite"},
      {"sprite of no width", "sprite a 0 0 0 1\n", "t.txt:1: expected: sprite"},
      {"unknown keyword", "colour . transparent\nsprit a 0 0 1 1\n",
       "t.txt:2: unknown keyword 'sprit'"},
  };
  // Uses EXPECT, not ASSERT, so that one failing case doesn't hide the rest; the trace says which
  // case it was.
  for (const BadArt& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Sprite> sprites;
    std::string error;
    EXPECT_FALSE(game::art::ParseArt(c.text, "t.txt", sprites, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// One opaque colour over the whole rectangle. The cast widens the product before it is taken, and
// the texel count matches width times height, which ComposeSprites checks.
Sprite Solid(const char* name, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  Sprite s;
  s.name = name;
  s.x = x;
  s.y = y;
  s.width = w;
  s.height = h;
  s.argb.assign(size_t(w) * h, 0xFF123456u);
  return s;
}

// Image bounds are exclusive: x 253 with width 4 ends at 257, one past 256. The wrapping case
// matters because 4294967295 + 2 is 1 in 32 bits, so a plain test of x + width against 256 would
// let it through.
TEST(ArtLayout, RefusesOverlapsAndSpritesOutsideTheImage) {
  struct Case {
    const char* what;
    std::vector<Sprite> sprites;
    const char* message;
  };
  const Case cases[] = {
      {"overlap by one texel",
       {Solid("a", 0, 0, 4, 4), Solid("b", 3, 3, 4, 4)},
       "sprite b overlaps a"},
      {"past the right edge", {Solid("a", 253, 0, 4, 1)}, "sprite a lies outside"},
      {"past the bottom edge", {Solid("a", 0, 255, 1, 2)}, "sprite a lies outside"},
      {"left beyond the image", {Solid("a", 257, 0, 1, 1)}, "sprite a lies outside"},
      {"size that wraps the sum", {Solid("a", 4294967295u, 0, 2, 1)}, "sprite a lies outside"},
      {"texels missing",
       {[] {
         // Drops one texel but leaves the size at 2x2, so the data and the declared size disagree,
         // 3 against 4.
         Sprite s = Solid("a", 0, 0, 2, 2);
         s.argb.pop_back();
         return s;
       }()},
       "sprite a has 3 texels, not 2x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    std::string error;
    EXPECT_FALSE(game::art::ComposeSprites(c.sprites, 256, 256, image, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The accepted limits: the sprites meet only at a corner, (3, 3) against (4, 4), and b ends
  // exactly at the edge, 4 + 252 = 256. Touching is neither an overlap nor outside.
  Image image;
  std::string error;
  ASSERT_TRUE(game::art::ComposeSprites({Solid("a", 0, 0, 4, 4), Solid("b", 4, 4, 252, 252)}, 256,
                                        256, image, error))
      << error;
  EXPECT_EQ(image.argb[3 * 256 + 3], 0xFF123456u);
  EXPECT_EQ(image.argb[3 * 256 + 4], 0u);  // covered by no sprite
  EXPECT_EQ(image.argb[255 * 256 + 255], 0xFF123456u);
}

// Gives each test an empty folder for its art files. The test's name and the process id are both
// in the folder's name, so tests running at the same time in separate processes don't share files.
class ArtFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("atlas_art_") + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the next read. Writing a name again replaces its contents, which the tests use to turn one
  // input into another.
  void Write(const char* name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

// The two versions differ only in alpha: FE is refused and the FF implied by six digits is
// accepted, so a nearly opaque white at (150, 8) isn't enough.
TEST_F(ArtFolder, AtlasWithoutItsWhiteTexelIsRefused) {
  Write("a.txt", "colour w FEFFFFFF\nsprite dot 150 8 1 1\nw\n");
  Image atlas;
  std::string error;
  EXPECT_FALSE(game::art::BuildAtlas(dir_.string(), atlas, error));
  EXPECT_NE(error.find("(150, 8)"), std::string::npos) << error;

  Write("a.txt", "colour w FFFFFF\nsprite dot 150 8 1 1\nw\n");
  ASSERT_TRUE(game::art::BuildAtlas(dir_.string(), atlas, error)) << error;
  EXPECT_EQ(atlas.width, 256u);
}

// Both files declare the character o, which is an error within one file but not across two. Sprite
// one covers x 0 and 1, and two starts at x 1, so they collide at (1, 0) although they come from
// different files. Reading succeeds all the same; the overlap is found when composing.
TEST_F(ArtFolder, FaultsNameTheirFileAndSpritesOfAllFilesShareTheImage) {
  Write("a.txt", "colour o 112233\nsprite one 0 0 2 1\noo\n");
  Write("b.txt", "colour o 445566\nsprite two 1 0 2 1\noo\n");
  Write("notes.md", "not art");
  std::vector<Sprite> sprites;
  std::string error;
  ASSERT_TRUE(game::art::ReadArtFolder(dir_.string(), sprites, error)) << error;
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].name, "one");  // files in name order, each with its own palette
  EXPECT_EQ(sprites[1].argb[0], 0xFF445566u);
  Image image;
  EXPECT_FALSE(game::art::ComposeSprites(sprites, 256, 256, image, error));
  EXPECT_NE(error.find("two overlaps one"), std::string::npos) << error;

  // The question mark has no colour in this file's palette and stands on its third line, hence the
  // file name and number in the error.
  Write("b.txt", "colour o 445566\nsprite two 1 0 2 1\no?\n");
  sprites.clear();
  EXPECT_FALSE(game::art::ReadArtFolder(dir_.string(), sprites, error));
  EXPECT_NE(error.find("b.txt:3:"), std::string::npos) << error;
  EXPECT_FALSE(game::art::ReadArtFolder((dir_ / "missing").string(), sprites, error));
}

// The atlas as the game loads it: opaque black is keyed out.
uint32_t Visible(const Image& atlas, uint32_t x, uint32_t y) {
  // Only the exact value 0xFF000000 is keyed out; black with any other alpha comes back unchanged.
  const uint32_t texel = atlas.argb[size_t(y) * atlas.width + x];
  return texel == 0xFF000000u ? 0 : texel;
}

struct Region {
  const char* name;
  uint32_t x, y, w, h;
};

// Everything the game and its widgets draw from the atlas.
std::vector<Region> AtlasRegions() {
  // Ten columns of 16 texels, x 0 to 159, with the colour layer in rows 0 to 15 and the base layer
  // in rows 16 to 31. The white texel at (150, 8) falls in the colour layer of column 9.
  std::vector<Region> regions;
  for (uint32_t s = 0; s < 10; ++s) {
    regions.push_back({"colour layer", 16 * s, 0, 16, 16});
    regions.push_back({"base layer", 16 * s, 16, 16, 16});
  }
  const Region others[] = {
      {"soil", 0, 32, 16, 16},
      {"highlight", 16, 32, 16, 16},
      {"seed cursor up", 32, 32, 16, 16},
      {"seed cursor held", 32, 48, 16, 16},
      {"seed icon", 48, 32, 16, 16},
      {"palette strip", 64, 32, 16, 16},
      {"can", 80, 32, 16, 16},
      {"can pouring", 80, 48, 16, 16},
      {"reset", 96, 32, 16, 16},
      {"beam", 112, 48, 16, 16},
      {"pointer", 176, 32, 32, 64},
      {"pointer squashed", 208, 32, 32, 64},
  };
  regions.insert(regions.end(), std::begin(others), std::end(others));
  return regions;
}

// Right and bottom edges are excluded, so neighbouring regions share no texel: x 16 belongs to the
// region starting at 16, not to the one covering 0 to 15.
bool Inside(const Region& r, uint32_t x, uint32_t y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Builds the atlas once for the suite and keeps the outcome. A failed build is reported by SetUp,
// whose fatal assertion stops the test body from running and indexing an atlas that isn't there.
class BuiltAtlas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    built_ = game::art::BuildAtlas(ART_DIR, atlas_, error);
    error_ = error;
  }
  void SetUp() override { ASSERT_TRUE(built_) << error_; }
  static Image atlas_;
  static bool built_;
  static std::string error_;
};
Image BuiltAtlas::atlas_;
bool BuiltAtlas::built_ = false;
std::string BuiltAtlas::error_;

// Checks both directions: at least four visible texels in each region, then no leftover texel
// beyond them. The second check counts any nonzero value, so a fully transparent texel that still
// carries a colour is stray too.
TEST_F(BuiltAtlas, EveryRegionHoldsAPictureAndNothingLiesOutsideThem) {
  ASSERT_EQ(atlas_.width, 256u);
  ASSERT_EQ(atlas_.height, 256u);
  EXPECT_EQ(atlas_.argb[8 * 256 + 150], 0xFFFFFFFFu);
  const std::vector<Region> regions = AtlasRegions();
  for (const Region& r : regions) {
    uint32_t drawn = 0;
    for (uint32_t y = r.y; y < r.y + r.h; ++y)
      for (uint32_t x = r.x; x < r.x + r.w; ++x) drawn += (Visible(atlas_, x, y) >> 24) != 0;
    EXPECT_GE(drawn, 4u) << r.name << " at " << r.x << ", " << r.y;
  }
  std::vector<std::pair<uint32_t, uint32_t>> stray;
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      if (Visible(atlas_, x, y) != 0 &&
          std::none_of(regions.begin(), regions.end(),
                       [&](const Region& r) { return Inside(r, x, y); }))
        stray.emplace_back(x, y);
  // The streamed message is evaluated only when the expectation fails, so stray[0] is never read
  // from an empty list.
  EXPECT_TRUE(stray.empty()) << stray.size() << " texels outside every region, the first at "
                             << stray[0].first << ", " << stray[0].second;
}

// Scans the ten colour layers, 160 by 16 texels. 0xFF808080 passes; 0xFF505050 is too dark, and
// 0xFF808081 isn't grey. Dividing x by 16 gives the stage for the message, so x 37 is in stage 2.
TEST_F(BuiltAtlas, ColourLayersAreLightGreysSoTheTintShows) {
  std::vector<std::pair<uint32_t, uint32_t>> coloured;
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 160; ++x) {
      const uint32_t t = Visible(atlas_, x, y);
      const uint32_t r = (t >> 16) & 255, g = (t >> 8) & 255, b = t & 255;
      if (t != 0 && !(r == g && g == b && r >= 0x60)) coloured.emplace_back(x, y);
    }
  }
  EXPECT_TRUE(coloured.empty()) << coloured.size() << " texels not light grey, the first at "
                                << coloured[0].first << ", " << coloured[0].second << " (stage "
                                << coloured[0].first / 16 << ")";
}

// The file is written from the atlas with its opaque black still in place, so the loader has to do
// the keying, and the result must equal Visible texel for texel.
TEST_F(BuiltAtlas, LoadsThroughTheColourKeyAsWritten) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("atlas_art_" + std::to_string(::getpid()) + ".dds");
  const std::vector<uint8_t> bytes = platform::image::EncodeDdsArgb(atlas_);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  Image loaded;
  std::string error;
  const bool ok = platform::image::LoadTextureImage(path.c_str(), 0xFF000000u, loaded, &error);
  // Removed before the assertions, since a fatal one would leave the test at once and the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(loaded.width, 256u);
  ASSERT_EQ(loaded.height, 256u);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      ASSERT_EQ(loaded.argb[y * 256 + x], Visible(atlas_, x, y)) << x << ", " << y;
  EXPECT_EQ(loaded.argb[8 * 256 + 150], 0xFFFFFFFFu);
}

TEST(WindowIcons, ThreeSizesOnATransparentBackground) {
  std::vector<Sprite> icons;
  std::string error;
  ASSERT_TRUE(game::art::ReadArtFolder(ICON_DIR, icons, error)) << error;
  ASSERT_EQ(icons.size(), 3u);
  for (const Sprite& icon : icons) {
    SCOPED_TRACE(icon.name);
    EXPECT_EQ(icon.name, "icon" + std::to_string(icon.width));
    EXPECT_EQ(icon.width, icon.height);
    Image image;
    // The image is exactly as large as the icon, so a sprite placed anywhere but at 0, 0 would lie
    // outside and be refused.
    EXPECT_TRUE(game::art::ComposeSprites({icon}, icon.width, icon.height, image, error)) << error;
    EXPECT_EQ(icon.argb.front(), 0u);
    EXPECT_EQ(icon.argb.back(), 0u);
    const auto opaque = std::count_if(icon.argb.begin(), icon.argb.end(),
                                      [](uint32_t t) { return t >> 24 == 255; });
    // More than an eighth must be fully opaque: at 16x16, more than 32 of 256 texels.
    EXPECT_GT(opaque, long(icon.argb.size() / 8));
  }
  std::vector<uint32_t> sizes;
  for (const Sprite& icon : icons) sizes.push_back(icon.width);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<uint32_t>{16, 32, 48}));
}

// Sprites of one colour each, so that the icon shows which one it was made from.
Sprite Square(const char* name, uint32_t side, uint32_t argb) {
  Sprite sprite;
  sprite.name = name;
  sprite.width = side;
  sprite.height = side;
  sprite.argb.assign(size_t(side) * side, argb);
  return sprite;
}

// Size 12 can be made from 4 or 6, and the larger wins. Size 8 must use the 4 doubled, because the
// sprite 8 wide is only 4 high and doesn't count as square. Zero is refused, although any side
// divides it arithmetically.
TEST(DesktopIcons, EachSizeComesFromTheLargestSquareSpriteThatDividesIt) {
  Sprite tall = Square("tall", 8, 0xFF0000FFu);
  tall.height = 4;
  // Trimmed from 64 texels to 8 * 4 = 32, so the sprite is well formed and only its shape rules it
  // out.
  tall.argb.resize(32);
  const std::vector<Sprite> sprites = {Square("small", 4, 0xFF00FF00u), tall,
                                       Square("large", 6, 0xFFFF0000u)};
  const struct {
    uint32_t size;
    uint32_t colour;  // 0 when no sprite serves
  } cases[] = {{4, 0xFF00FF00u},
               {8, 0xFF00FF00u},
               {6, 0xFFFF0000u},
               {12, 0xFFFF0000u},
               {16, 0xFF00FF00u},
               {5, 0},
               {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Image icon;
    std::string error;
    const bool made = game::art::DesktopIcon(sprites, c.size, icon, error);
    if (c.colour == 0) {
      EXPECT_FALSE(made);
      EXPECT_NE(error.find("divides " + std::to_string(c.size)), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(icon.width, c.size);
    EXPECT_EQ(icon.height, c.size);
    EXPECT_EQ(icon.argb, std::vector<uint32_t>(size_t(c.size) * c.size, c.colour));
  }
}

TEST(DesktopIcons, EnlargeByWholeTexelsKeepingTransparency) {
  Sprite two = Square("two", 2, 0);
  two.argb = {0x00000000u, 0xFF112233u, 0x80445566u, 0xFF000000u};
  Image icon;
  std::string error;
  ASSERT_TRUE(game::art::DesktopIcon({two}, 6, icon, error)) << error;
  // Each source texel becomes a 3x3 block: (4, 2) comes from column 4 / 3 = 1, row 2 / 3 = 0.
  // Half-transparent texels must be copied unblended, and opaque black stays, as no colour key
  // applies here.
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 6; ++x)
      EXPECT_EQ(icon.argb[y * 6 + x], two.argb[(y / 3) * 2 + x / 3]) << x << ", " << y;
}

// What the build installs: the window's flower, and its small twin for the sizes it divides.
TEST(DesktopIcons, TheGamesArtMakesEverySizeWithTransparentCorners) {
  std::vector<Sprite> art;
  std::string error;
  ASSERT_TRUE(game::art::ReadArtFile(std::string(GARDEN_RESOURCES_DIR) + "/desktop/flower16.txt",
                                     art, error))
      << error;
  // Adds to the same vector, so the loop can choose between the sprites of both files.
  ASSERT_TRUE(game::art::ReadArtFile(ICON_DIR + "/icon32.txt", art, error)) << error;
  for (const uint32_t size : game::art::DESKTOP_ICON_SIZES) {
    SCOPED_TRACE(size);
    Image icon;
    ASSERT_TRUE(game::art::DesktopIcon(art, size, icon, error)) << error;
    EXPECT_EQ(icon.argb.front(), 0u);
    // The last texel of the first row, so the two checks cover the top corners.
    EXPECT_EQ(icon.argb[size - 1], 0u);
    const auto opaque = std::count_if(icon.argb.begin(), icon.argb.end(),
                                      [](uint32_t t) { return t >> 24 == 255; });
    EXPECT_GT(opaque, long(icon.argb.size() / 4));
  }
  // Pins the ends of the size list; index -1 from the end is its last element.
  EXPECT_EQ(game::art::DESKTOP_ICON_SIZES[0], 16u);
  EXPECT_EQ(std::end(game::art::DESKTOP_ICON_SIZES)[-1], 256u);
}

}  // namespace
