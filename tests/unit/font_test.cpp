#include "platform/text/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/text.h"
#include "platform/raster/raster_device.h"

namespace {

using namespace platform;

// Shift-JIS of the texts drawn below.
constexpr const char* TITLE = "\x83\x7c\x83\x8d\x83\x6c\x83\x7e\x83\x4a";  // ポロネミカ
constexpr const char* BLOCK = "\x81\xa1";                                  // ■

// Black and white as the back buffer keeps them.
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// The pixels that are not black, and the rectangle around them.
struct Ink {
  size_t count = 0;
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN,
          bottom = INT32_MIN;  // exclusive end
};

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PresentParameters parameters;
    parameters.backBufferWidth = 640;
    parameters.backBufferHeight = 480;
    parameters.backBufferFormat = PixelFormat::X8R8G8B8;
    device_ = raster::CreateRasterDevice(parameters, nullptr);
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    for (Font* font : fonts_) font->Release();
    device_->Release();
    text::SetFontSearch({});
  }

  // One of the game's fonts on the device; fails the test without the gothic face.
  Font* Make(int32_t height) {
    Font* font = nullptr;
    EXPECT_EQ(text::CreateFont(device_, game::MakeFontDesc(height), &font), RESULT_OK)
        << "the Japanese gothic face is missing (fonts-ipafont-gothic)";
    if (font != nullptr) fonts_.push_back(font);
    return font;
  }

  void Clear(uint32_t colour = BLACK) { device_->Clear(CLEAR_TARGET, colour, 1.0f, 0); }

  int32_t Draw(Font* font, const char* text, int32_t x, int32_t y, uint32_t colour = WHITE,
               int32_t count = -1, uint32_t format = TEXT_NOCLIP) {
    Rect rect{x, y, 0, 0};
    return font->DrawText(text, count, rect, format, colour);
  }

  std::vector<uint32_t> Pixels() const {
    const uint32_t* pixels = raster::RasterBackBuffer(device_, nullptr, nullptr);
    return std::vector<uint32_t>(pixels, pixels + 640 * 480);
  }

  uint32_t At(int32_t x, int32_t y) const {
    return raster::RasterBackBuffer(device_, nullptr, nullptr)[y * 640 + x];
  }

  Ink InkOf(uint32_t background = BLACK) const {
    Ink ink;
    const std::vector<uint32_t> pixels = Pixels();
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        if (pixels[size_t(y) * 640 + size_t(x)] == background) continue;
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    return ink;
  }

  // The picture a text draws at (x, y) on black.
  std::vector<uint32_t> Picture(Font* font, const char* text, int32_t x, int32_t y,
                                int32_t count = -1) {
    Clear();
    Draw(font, text, x, y, WHITE, count);
    return Pixels();
  }

  GraphicsDevice* device_ = nullptr;
  std::vector<Font*> fonts_;
};

TEST_F(FontTest, TheGameFaceIsTheJapaneseGothicFromFontconfigAndFromTheFallbackFile) {
  Font* font = Make(16);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");

  // Found by fontconfig alone: asked in Japanese, not by the bare family name.
  text::SetFontSearch({true, "", {}});
  font = Make(16);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");

  // And from the packaged file alone.
  text::SetFontSearch({false, text::JAPANESE_GOTHIC_FILE, {}});
  font = Make(16);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");
}

// The face name counts where fontconfig knows it, by its Japanese name too; a face it offers
// without Japanese glyphs is passed over for the packaged gothic file.
TEST_F(FontTest, AFaceNamedIsTakenOnlyWithJapaneseGlyphs) {
  platform::FontDesc desc = game::MakeFontDesc(16);
  desc.faceName = "IPA P\x83\x53\x83\x56\x83\x62\x83\x4e";  // "IPA Pゴシック", the proportional one
  Font* font = nullptr;
  ASSERT_EQ(text::CreateFont(device_, desc, &font), RESULT_OK);
  fonts_.push_back(font);
  EXPECT_EQ(text::FontFamily(font), "IPAPGothic");

  desc.faceName = "DejaVu Sans Mono";  // Latin only, where it is installed
  ASSERT_EQ(text::CreateFont(device_, desc, &font), RESULT_OK);
  fonts_.push_back(font);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");
}

// Without fontconfig (the browser's build) the families the game names are found by their
// files: the proportional face for its name, the fallback for every other.
TEST_F(FontTest, FamiliesNamedByFileWithoutFontconfig) {
  constexpr const char* PROPORTIONAL = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  text::SetFontSearch({false, text::JAPANESE_GOTHIC_FILE, {{"ＭＳ Ｐゴシック", PROPORTIONAL}}});
  platform::FontDesc desc = game::MakeFontDesc(16);
  desc.faceName = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
  Font* font = nullptr;
  ASSERT_EQ(text::CreateFont(device_, desc, &font), RESULT_OK);
  fonts_.push_back(font);
  EXPECT_EQ(text::FontFamily(font), "IPAPGothic");
  font = Make(16);  // the game's own face, named by no file
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");
  // A named file that cannot be read falls back like a face fontconfig does not know.
  text::SetFontSearch(
      {false, text::JAPANESE_GOTHIC_FILE, {{"ＭＳ Ｐゴシック", "/nonexistent.ttf"}}});
  ASSERT_EQ(text::CreateFont(device_, desc, &font), RESULT_OK);
  fonts_.push_back(font);
  EXPECT_EQ(text::FontFamily(font), "IPAGothic");
}

// Without a face: every font stays empty, one line on standard error says why, and it is not
// said again for later fonts.
TEST_F(FontTest, NoUsableFaceLeavesFontsEmptyAndSaysSoOnce) {
  text::SetFontSearch({false, "/nonexistent/gothic.ttf", {}});
  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round) {
    for (const int32_t height : game::FONT_HEIGHTS) {
      Font* font = reinterpret_cast<Font*>(&round);
      EXPECT_EQ(text::CreateFont(device_, game::MakeFontDesc(height), &font), RESULT_NOT_AVAILABLE);
      EXPECT_EQ(font, nullptr);
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("font"), std::string::npos) << said;
  EXPECT_NE(said.find("/nonexistent/gothic.ttf"), std::string::npos) << said;
}

// A positive height is the cell: the height drawn and the line spacing, the rows full-width
// glyphs stay inside (a Latin descender may spill by a row at the smallest size), and most
// of those rows are filled.
TEST_F(FontTest, CellHeightsAreTheGamesTwelveSixteenAndThirtyTwo) {
  for (const int32_t height : game::FONT_HEIGHTS) {
    SCOPED_TRACE(height);
    Font* font = Make(height);
    ASSERT_NE(font, nullptr);
    Clear();
    // The block, a dense kanji and a katakana with its mark above.
    EXPECT_EQ(Draw(font, "\x81\xa1\x8a\xbf\x83\x7c", 100, 50), height);
    const Ink ink = InkOf();
    EXPECT_GE(ink.top, 50);
    EXPECT_LE(ink.bottom, 50 + height);
    EXPECT_GE(ink.bottom - ink.top, height * 3 / 4);

    // Nothing is nothing high.
    EXPECT_EQ(Draw(font, "", 100, 50), 0);

    // Two lines are two cells.
    Clear();
    EXPECT_EQ(Draw(font, "A\nB", 100, 50), 2 * height);
    EXPECT_LE(InkOf().bottom, 50 + 2 * height);
    EXPECT_GT(InkOf().bottom, 50 + height);
  }
}

TEST_F(FontTest, EdgesAreAntiAliased) {
  for (const int32_t height : game::FONT_HEIGHTS) {
    SCOPED_TRACE(height);
    Font* font = Make(height);
    ASSERT_NE(font, nullptr);
    Clear();
    Draw(font, TITLE, 10, 10);
    size_t partial = 0, full = 0;
    for (const uint32_t pixel : Pixels()) {
      const uint32_t level = pixel & 0xFF;
      partial += level > 0 && level < 255;
      full += level == 255;
    }
    EXPECT_GT(full, 0u);
    EXPECT_GT(partial, full / 4);
  }
}

// The colour tints white glyphs and its alpha blends them over what is there.
TEST_F(FontTest, TheColourTintsAndItsAlphaBlends) {
  Font* font = Make(32);
  ASSERT_NE(font, nullptr);
  // The middle of the block is fully covered.
  const int32_t x = 100 + 16, y = 100 + 16;
  struct Case {
    uint32_t background, colour, expected;
  } cases[] = {
      {BLACK, 0xFFFFFFFFu, WHITE},       {BLACK, 0xFF20C040u, 0xFF20C040u},
      {BLACK, 0x80FF0000u, 0xFF800000u}, {WHITE, 0x80000000u, 0xFF7F7F7Fu},
      {WHITE, 0x00000000u, WHITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Clear(c.background);
    Draw(font, BLOCK, 100, 100, c.colour);
    EXPECT_EQ(At(x, y), c.expected);
  }
}

// Back-buffer pixels as given, nothing clipped with TEXT_NOCLIP even though the rectangle is
// empty; without it, clipped to the rectangle.
TEST_F(FontTest, TextStandsWhereItIsPutAndClipsOnlyWhenAsked) {
  Font* font = Make(16);
  ASSERT_NE(font, nullptr);
  const std::vector<uint32_t> atOrigin = Picture(font, TITLE, 0, 0);
  const std::vector<uint32_t> moved = Picture(font, TITLE, 208, 64);
  size_t differences = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t expected =
          x >= 208 && y >= 64 ? atOrigin[size_t(y - 64) * 640 + size_t(x - 208)] : BLACK;
      differences += moved[size_t(y) * 640 + size_t(x)] != expected;
    }
  }
  EXPECT_EQ(differences, 0u);
  EXPECT_GT(InkOf().count, 0u);

  Clear();
  Rect rect{208, 64, 220, 72};
  font->DrawText(TITLE, -1, rect, 0, WHITE);
  const Ink clipped = InkOf();
  EXPECT_GT(clipped.count, 0u);
  EXPECT_GE(clipped.left, 208);
  EXPECT_GE(clipped.top, 64);
  EXPECT_LE(clipped.right, 220);
  EXPECT_LE(clipped.bottom, 72);
  EXPECT_EQ(raster::RasterViewport(device_), (Viewport{0, 0, 640, 480, 0.0f, 1.0f}));

  // Far off the buffer nothing is drawn, and nothing breaks.
  for (const int32_t far : {-100000, 100000, INT32_MIN, INT32_MAX}) {
    Clear();
    Draw(font, TITLE, far, far);
    EXPECT_EQ(InkOf().count, 0u);
  }
}

// Whatever a draw of the device relied on before a text is there after it.
TEST_F(FontTest, DrawingLeavesTheDeviceStatesAsTheyWere) {
  Font* font = Make(16);
  ASSERT_NE(font, nullptr);
  const uint32_t white = 0xFFFFFFFFu;
  Texture* texture = raster::CreateRasterTexture(1, 1, &white);
  ASSERT_NE(texture, nullptr);
  device_->SetTexture(0, texture);
  device_->SetVertexFormat(0x102);
  device_->SetViewport({10, 20, 300, 200, 0.25f, 0.75f});
  device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
  device_->SetRenderState(RenderState::SrcBlend, BLEND_ONE);
  device_->SetRenderState(RenderState::DestBlend, BLEND_ONE);
  device_->SetRenderState(RenderState::CullMode, CULL_CW);
  const TextureStageState states[] = {
      TextureStageState::ColorOp,   TextureStageState::ColorArg1, TextureStageState::ColorArg2,
      TextureStageState::AlphaOp,   TextureStageState::AlphaArg1, TextureStageState::AlphaArg2,
      TextureStageState::AddressU,  TextureStageState::AddressV,  TextureStageState::MagFilter,
      TextureStageState::MinFilter, TextureStageState::MipFilter};
  uint32_t value = 40;
  for (const TextureStageState state : states) device_->SetTextureStageState(0, state, value++);

  Draw(font, TITLE, 20, 30);
  Rect rect{20, 30, 100, 60};
  font->DrawText(TITLE, -1, rect, 0, WHITE);

  EXPECT_EQ(raster::RasterBoundTexture(device_, 0), texture);
  EXPECT_EQ(raster::RasterVertexFormat(device_), 0x102u);
  EXPECT_EQ(raster::RasterViewport(device_), (Viewport{10, 20, 300, 200, 0.25f, 0.75f}));
  EXPECT_EQ(raster::RasterRenderState(device_, RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(raster::RasterRenderState(device_, RenderState::SrcBlend), BLEND_ONE);
  EXPECT_EQ(raster::RasterRenderState(device_, RenderState::DestBlend), BLEND_ONE);
  EXPECT_EQ(raster::RasterRenderState(device_, RenderState::CullMode), CULL_CW);
  value = 40;
  for (const TextureStageState state : states)
    EXPECT_EQ(raster::RasterTextureStageState(device_, 0, state), value++);
  device_->SetTexture(0, nullptr);
  texture->Release();
}

// Each string is rasterised once; its image is drawn again in any colour and place; the
// least recently drawn string is the one evicted; no cache draws the same pixels.
TEST_F(FontTest, EachStringIsRasterisedOnceAndTheLeastRecentlyDrawnIsEvicted) {
  Font* font = Make(16);
  ASSERT_NE(font, nullptr);
  const std::vector<uint32_t> cachedFirst = Picture(font, TITLE, 30, 40);
  for (int i = 0; i < 5; ++i) Draw(font, TITLE, i, 2 * i, 0x80102030u + uint32_t(i));
  const std::vector<uint32_t> cachedAgain = Picture(font, TITLE, 30, 40);
  EXPECT_EQ(cachedAgain, cachedFirst);
  EXPECT_EQ(text::FontCache(font).rasterised, 1u);
  EXPECT_EQ(text::FontCache(font).strings, 1u);
  EXPECT_GT(text::FontCache(font).texels, 0u);

  // The same bytes up to a count are the same string.
  Draw(font, "AB", 0, 0, WHITE, 1);
  Draw(font, "A", 0, 0);
  Draw(font, "   ", 0, 0);  // no ink is remembered too
  Draw(font, "   ", 0, 0);
  EXPECT_EQ(text::FontCache(font).rasterised, 3u);

  text::SetFontCacheStrings(font, 2);  // keeps "   " and "A"
  EXPECT_EQ(text::FontCache(font).strings, 2u);
  Draw(font, "A", 0, 0);
  Draw(font, "B", 0, 0);  // evicts "   "
  Draw(font, "A", 0, 0);
  EXPECT_EQ(text::FontCache(font).rasterised, 4u);
  Draw(font, "   ", 0, 0);  // evicts "B"
  Draw(font, "A", 0, 0);
  EXPECT_EQ(text::FontCache(font).rasterised, 5u);
  Draw(font, "B", 0, 0);
  EXPECT_EQ(text::FontCache(font).rasterised, 6u);

  text::SetFontCacheStrings(font, 0);
  EXPECT_EQ(text::FontCache(font).strings, 0u);
  EXPECT_EQ(text::FontCache(font).texels, 0u);
  EXPECT_EQ(Picture(font, TITLE, 30, 40), cachedFirst);
  EXPECT_EQ(Picture(font, TITLE, 30, 40), cachedFirst);
  EXPECT_EQ(text::FontCache(font).rasterised, 8u);
}

// The texel bound holds too: long strings push the oldest out before the string bound does.
TEST_F(FontTest, TheCacheStaysWithinItsTexelBound) {
  Font* font = Make(32);
  ASSERT_NE(font, nullptr);
  std::string line(120, '\0');
  for (size_t i = 0; i < line.size(); i += 2)
    line[i] = '\x81', line[i + 1] = '\xa1';  // sixty blocks
  size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    line[0] = static_cast<char>('0' + i % 10);
    line[1] = static_cast<char>('0' + i / 10);
    Draw(font, line.c_str(), 0, 0);
    most = std::max(most, text::FontCache(font).texels);
  }
  EXPECT_LE(most, text::FONT_CACHE_TEXELS);
  EXPECT_GT(most, text::FONT_CACHE_TEXELS / 2);
  EXPECT_LT(text::FontCache(font).strings, 60u);
  EXPECT_EQ(text::FontCache(font).rasterised, 60u);
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ShiftJisTest : public ::testing::TestWithParam<DecodeCase> {};

// Read from a buffer of exactly the bytes, without a terminator, so that the sanitizers
// catch a read past the end.
TEST_P(ShiftJisTest, DecodesCodePage932AndSkipsWhatItCannotRead) {
  const DecodeCase& c = GetParam();
  const auto buffer = std::make_unique<char[]>(c.bytes.size());
  std::memcpy(buffer.get(), c.bytes.data(), c.bytes.size());
  EXPECT_EQ(text::DecodeShiftJis(buffer.get(), c.bytes.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftJisTest,
    ::testing::Values(DecodeCase{"Ascii", "A\\~z",
                                 U"A\\~z"},  // 0x5C stays a backslash, 0x7E a tilde
                      DecodeCase{"Hiragana", "\x82\xa0", U"\u3042"},
                      DecodeCase{"HalfWidthKatakana", "\xb1", U"\uFF71"},
                      DecodeCase{"NecRow", "\x87\x40", U"\u2460"},
                      DecodeCase{"IbmExtension", "\xfa\x40", U"\u2170"},
                      DecodeCase{"LoneLeadByteAtTheEnd", "A\x82", U"A"},
                      DecodeCase{"InvalidTrailByte",
                                 "A\x81\x20"
                                 "B",
                                 U"A B"},
                      DecodeCase{"ByteThatStartsNothing",
                                 "\xa0"
                                 "A\xfd",
                                 U"A"},
                      DecodeCase{"OnlyALeadByte", "\x82", U""}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Broken Shift-JIS draws what can be read, and never from past the string's end.
TEST_F(FontTest, BrokenShiftJisDrawsWhatCanBeRead) {
  Font* font = Make(16);
  ASSERT_NE(font, nullptr);
  const std::vector<uint32_t> a = Picture(font, "A", 20, 20);
  const std::vector<uint32_t> aSpaceB = Picture(font, "A B", 20, 20);
  EXPECT_EQ(Picture(font, "A\x82", 20, 20), a);
  EXPECT_EQ(Picture(font,
                    "A\x81\x20"
                    "B",
                    20, 20),
            aSpaceB);

  for (const std::string& bytes : {std::string("A\x82"), std::string("A\x81\x20"
                                                                     "B")}) {
    const auto exact = std::make_unique<char[]>(bytes.size());
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    EXPECT_EQ(Picture(font, exact.get(), 20, 20, static_cast<int32_t>(bytes.size())),
              bytes.size() == 2 ? a : aSpaceB);
  }
}

}  // namespace
