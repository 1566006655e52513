/*
 * Checks the text layer twice: on recording graphics, where the exact calls are compared as log
 * lines, and on the null backend, where the pixels of a finished frame are read back. The fonts
 * and the text slots are global tables, so each fixture or test puts back what it changed. The
 * font tests begin with a device but no fonts, because a failure has to be arranged before the
 * fonts are made. The pixel tests draw between the begin and end of a frame and read the back
 * buffer afterwards.
 */
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/reset.h"
#include "gfx_test_support.h"
#include "platform/null/null_backend.h"
#include "platform/raster/raster_device.h"
#include "platform/text/font.h"

namespace {

using fakes::RecordingGraphics;
using gfxtest::GfxTest;
using Strings = std::vector<std::string>;

class FontsTest : public GfxTest {
 protected:
  // Start-up without fonts leaves their creation to each test, which can then name failing heights
  // first and find the creation calls in an otherwise empty log.
  void SetUp() override { StartUp(false); }
};

TEST_F(FontsTest, CreatesTheThreeHeightsOfOneFaceInOrder) {
  game::CreateFonts();
  EXPECT_EQ(graphics.log,
            (Strings{"CreateFont device 12", "CreateFont device 16", "CreateFont device 32"}));
  // Stops here on a wrong count, since the loop below would pass without checking anything if the
  // list were empty.
  ASSERT_EQ(graphics.fontRequests.size(), 3u);
  for (const RecordingGraphics::FontRequest& request : graphics.fontRequests) {
    const platform::FontDesc& d = request.desc;
    SCOPED_TRACE(d.height);
    // "ＭＳ ゴシック" in Shift-JIS.
    EXPECT_EQ(request.face, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.escapement, 0);
    EXPECT_EQ(d.orientation, 0);
    EXPECT_EQ(d.weight, 0);
    EXPECT_FALSE(d.italic);
    EXPECT_FALSE(d.underline);
    EXPECT_FALSE(d.strikeOut);
    EXPECT_EQ(d.charSet, 128u);
    EXPECT_EQ(d.outputPrecision, 0u);
    EXPECT_EQ(d.clipPrecision, 0u);
    EXPECT_EQ(d.quality, 4u);
    EXPECT_EQ(d.pitchAndFamily, 0u);
  }
  // The index constants follow the order of creation: 12, 16, then 32.
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_SMALL]), "font 12");
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_MEDIUM]), "font 16");
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_LARGE]), "font 32");
}

// A platform without fonts yet answers "not available": those handles stay empty.
TEST_F(FontsTest, AFontThatCannotBeMadeStaysEmpty) {
  // The first and last heights fail and the middle one works, which shows that a failure does not
  // end the creation of the rest.
  graphics.failingFontHeights = {12, 32};
  game::CreateFonts();
  EXPECT_EQ(game::Fonts[0], nullptr);
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[1]), "font 16");
  EXPECT_EQ(game::Fonts[2], nullptr);
  // A font that fails is passed over without a message box, unlike a texture that fails to load.
  EXPECT_TRUE(shell.messageBoxes.empty());

  graphics.log.clear();
  game::ReleaseFonts();
  // Only the handle that holds a font is released; the two empty ones are skipped.
  EXPECT_EQ(graphics.log, Strings{"Release font 16"});
}

TEST_F(FontsTest, ReleasingTwiceReleasesOnce) {
  game::CreateFonts();
  graphics.log.clear();
  game::ReleaseFonts();
  // The first call left the handles null, so this one finds nothing to release and the log has
  // three lines, not six.
  game::ReleaseFonts();
  EXPECT_EQ(graphics.log, (Strings{"Release font 12", "Release font 16", "Release font 32"}));
  for (platform::Font* font : game::Fonts) EXPECT_EQ(font, nullptr);
  EXPECT_EQ(graphics.misuses, 0);
}

// Back-buffer pixels as given, the channels' low bytes packed ARGB, the font by its index.
TEST_F(FontsTest, DrawTextHandsTheFontItsPositionAndPackedColour) {
  game::CreateFonts();
  graphics.log.clear();
  // Only the low byte of each channel is kept: 0x1FF gives ff, 0x80 and 0x40 stay, and an alpha of
  // -1 gives ff, packed as 0xffff8040.
  game::DrawText(208, 64, "abc", 0x1FF, 0x80, 0x40, -1, game::FONT_LARGE);
  game::DrawText(0, 0, "white", -1, -1, -1, -1, game::FONT_SMALL);
  EXPECT_EQ(graphics.log, (Strings{"DrawText font 32 abc 208 64 0x100 0xffff8040",
                                   "DrawText font 12 white 0 0 0x100 0xffffffff"}));
}

TEST_F(FontsTest, DrawTextWithAMissingFontOrAnIndexOutsideTheThreeDrawsNothing) {
  // Only the medium font is missing, so the loop meets both reasons to draw nothing: -1 and 3 lie
  // outside the table, and the medium index lies inside it but holds null.
  graphics.failingFontHeights = {16};
  game::CreateFonts();
  graphics.log.clear();
  for (const int32_t font : {-1, 3, game::FONT_MEDIUM})
    game::DrawText(1, 2, "x", 255, 255, 255, 255, font);
  EXPECT_TRUE(graphics.log.empty());
}

class TextSlotsTest : public GfxTest {
 protected:
  // The slots keep their text from one test to the next, so the table is zeroed on both sides of
  // each test.
  TextSlotsTest() { std::memset(game::TextSlots, 0, sizeof game::TextSlots); }
  ~TextSlotsTest() override { std::memset(game::TextSlots, 0, sizeof game::TextSlots); }
  void SetUp() override { StartUp(); }

  // Each row is read up to its terminator, so the comparison covers the visible text and not the
  // bytes left behind it.
  static std::vector<std::string> Slots() {
    return std::vector<std::string>(std::begin(game::TextSlots), std::end(game::TextSlots));
  }
};

TEST_F(TextSlotsTest, FormatsTwoDecimalsIntoTheSlotAndLeavesTheOthers) {
  game::FormatTextSlot(0, 60.0f);
  // The float nearest -1.005 lies just above it (-1.00499999...), so it rounds to -1.00.
  game::FormatTextSlot(3, -1.005f);
  // 15 is the last valid index.
  game::FormatTextSlot(15, 3.14159f);
  Strings expected(game::TEXT_SLOT_COUNT);
  expected[0] = "60.00";
  expected[3] = "-1.00";
  expected[15] = "3.14";
  EXPECT_EQ(Slots(), expected);

  // A slot keeps its last text until it is formatted again.
  game::FormatTextSlot(0, 59.0f);
  expected[0] = "59.00";
  EXPECT_EQ(Slots(), expected);
}

TEST_F(TextSlotsTest, TheLargestFloatFitsAndEndsWithItsTerminator) {
  game::FormatTextSlot(1, -3.40282347e38f);
  const std::string text = game::TextSlots[1];
  // The sign, 39 digits, the point and two decimals make 43 characters, so a slot needs at least
  // 44 bytes with the terminator.
  EXPECT_EQ(text.size(), 43u);
  EXPECT_EQ(text.substr(0, 5), "-3402");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST_F(TextSlotsTest, AnIndexOutsideTheSixteenWritesNothing) {
  // Takes the nearest index past each end as well as the extreme values of the type.
  for (const int32_t slot : {-1, 16, INT32_MIN, INT32_MAX}) game::FormatTextSlot(slot, 1.0f);
  EXPECT_EQ(Slots(), Strings(game::TEXT_SLOT_COUNT));
}

TEST_F(TextSlotsTest, DrawsEverySlotInOpaqueWhiteSmallTextDownTheLeftEdge) {
  game::FormatTextSlot(2, 60.0f);
  game::DrawTextSlots();
  Strings expected;
  // Empty slots are drawn too, which leaves two spaces in a row in their log lines. Rows are 16
  // pixels apart: slot 2 is at y = 32 and slot 15 at y = 240.
  for (int i = 0; i < game::TEXT_SLOT_COUNT; ++i) {
    const std::string text = i == 2 ? "60.00" : "";
    expected.push_back("DrawText font 12 " + text + " 0 " + std::to_string(16 * i) +
                       " 0x100 0xffffffff");
  }
  EXPECT_EQ(graphics.log, expected);
}

}  // namespace

namespace {

// The game's text on the null backend: our fonts drawing into the raster back buffer.
class TextOnNullBackendTest : public ::testing::Test {
 protected:
  // The backend member is built before this runs and outlives TearDown, so the graphics are
  // released while it still exists. The window comes before the device, and the device before the
  // fonts.
  void SetUp() override {
    game::ResetCoreLayer();
    game::MainWindow = platform::GetWindowSystem().CreateWindow("text", nullptr, 0, 0);
    ASSERT_TRUE(game::InitGraphics());
    game::CreateFonts();
  }
  void TearDown() override {
    game::ReleaseGraphics();
    game::ResetCoreLayer();
    // The font search outlives a test. Without this, the test that searches for a face in vain
    // would leave later ones without text.
    platform::text::SetFontSearch({});
  }

  // One frame of a single text on black.
  std::vector<uint32_t> Frame(int32_t x, int32_t y, const char* text, int32_t channel,
                              int32_t alpha, int32_t font) {
    game::ClearFrame();
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(game::BeginFrame());
    game::DrawText(x, y, text, channel, channel, channel, alpha, font);
    game::EndFrame();
    const uint32_t* pixels =
        platform::raster::RasterBackBuffer(game::RenderDevice, nullptr, nullptr);
    // A copy, so that a frame can still be compared after later frames and device resets.
    return std::vector<uint32_t>(pixels, pixels + 640 * 480);
  }

  platform::null::NullBackend backend;
};

constexpr const char* TITLE = "\x83\x7c\x83\x8d\x83\x6c\x83\x7e\x83\x4a";  // ポロネミカ
constexpr const char* BLOCK = "\x81\xa1";                                  // ■

// Ignores the alpha byte, so cleared black counts as dark whatever its alpha.
bool Dark(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0; }

// Back-buffer pixels, not doubled like sprites: the title at (208, 64) has its cell's corner
// there, and nothing of it reaches (416, 128).
TEST_F(TextOnNullBackendTest, TextIsPlacedInBackBufferPixels) {
  const std::vector<uint32_t> frame = Frame(208, 64, TITLE, 255, 255, game::FONT_LARGE);
  // The bounds start inside out: if nothing is lit, left stays 640 and the checks below fail.
  // Right and bottom are exclusive.
  int32_t left = 640, top = 480, right = 0, bottom = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      if (Dark(frame[size_t(y) * 640 + size_t(x)])) continue;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
  }
  EXPECT_GE(left, 208);
  // A few pixels of slack, since a glyph need not touch the edge of its cell.
  EXPECT_LT(left, 208 + 4);
  EXPECT_GE(top, 64);
  EXPECT_LT(top, 64 + 6);
  // Five characters of at most 32 pixels each end by x = 368. A position doubled as for sprites
  // would begin at x = 416.
  EXPECT_LE(right, 208 + 5 * 32);
  EXPECT_LE(bottom, 64 + 32);
  EXPECT_LT(right, 416);
  EXPECT_LT(bottom, 128);
}

// Channels of -1 are 255: opaque white where the block covers the pixel fully.
TEST_F(TextOnNullBackendTest, ChannelsOfMinusOneDrawOpaqueWhite) {
  const std::vector<uint32_t> opaque = Frame(100, 100, BLOCK, -1, -1, game::FONT_LARGE);
  // (116, 116) is 16 pixels in from the corner both ways, the middle of the 32-pixel cell, where
  // the block covers the pixel fully.
  EXPECT_EQ(opaque[116 * 640 + 116], 0xFFFFFFFFu);
  const std::vector<uint32_t> half = Frame(100, 100, BLOCK, -1, 128, game::FONT_LARGE);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128, or 0x80, in each channel.
  EXPECT_EQ(half[116 * 640 + 116], 0xFF808080u);
}

// The overlay as DrawTextSlots draws it: the first slot's text in the small font's cell at the
// top-left corner, the empty slots nothing.
TEST_F(TextOnNullBackendTest, TheSlotOverlayDrawsTheFormattedSlotAtTheTopLeft) {
  // This fixture does not clear the slots, so the test does it here and again once the frame is
  // drawn.
  std::memset(game::TextSlots, 0, sizeof game::TextSlots);
  game::FormatTextSlot(0, 60.0f);
  game::ClearFrame();
  ASSERT_TRUE(game::BeginFrame());
  game::DrawTextSlots();
  game::EndFrame();
  std::memset(game::TextSlots, 0, sizeof game::TextSlots);
  const uint32_t* pixels = platform::raster::RasterBackBuffer(game::RenderDevice, nullptr, nullptr);
  size_t inside = 0, outside = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      // "60.00" is five half-width characters of 6 pixels, so its cells cover 30 by 12 pixels. A
      // lit pixel adds one to the count of the side it falls on.
      const bool lit = !Dark(pixels[size_t(y) * 640 + size_t(x)]);
      (y < 12 && x < 5 * 6 ? inside : outside) += lit;
    }
  }
  EXPECT_GT(inside, 20u);
  EXPECT_EQ(outside, 0u);
}

// A reset releases the fonts and makes them again: text draws as before, in the 16-bit full
// screen too, and again once back in a window.
TEST_F(TextOnNullBackendTest, FontsAreMadeAgainAfterEveryResetAndDrawAsBefore) {
  const std::vector<uint32_t> before = Frame(40, 300, TITLE, 255, 255, game::FONT_MEDIUM);
  // The mode is set before the reset, which reads it to choose the kind of screen.
  game::ScreenMode = game::ScreenModeKind::FullScreen;
  game::ResetDevice();
  for (platform::Font* font : game::Fonts) EXPECT_NE(font, nullptr);
  const std::vector<uint32_t> fullScreen = Frame(40, 300, TITLE, 255, 255, game::FONT_MEDIUM);
  // Full screen is only checked for a fair number of lit pixels; the exact comparison waits until
  // the window is back.
  EXPECT_GT(
      std::count_if(fullScreen.begin(), fullScreen.end(), [](uint32_t p) { return !Dark(p); }), 50);
  game::ScreenMode = game::ScreenModeKind::Window;
  game::ResetDevice();
  for (platform::Font* font : game::Fonts) EXPECT_NE(font, nullptr);
  EXPECT_EQ(Frame(40, 300, TITLE, 255, 255, game::FONT_MEDIUM), before);
}

TEST_F(TextOnNullBackendTest, ReleasingTheRealFontsTwiceIsSafe) {
  game::ReleaseFonts();
  game::ReleaseFonts();
  for (platform::Font* font : game::Fonts) EXPECT_EQ(font, nullptr);
  // Drawing with the released fonts must leave the frame black, not use a stale handle.
  const std::vector<uint32_t> frame = Frame(0, 0, TITLE, 255, 255, game::FONT_SMALL);
  EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), Dark));
}

// No face anywhere: one line on standard error however many fonts and resets follow; the
// fonts stay empty, text draws nothing and the frames go on.
TEST_F(TextOnNullBackendTest, WithoutAnyFaceTheGameSaysSoOnceAndRunsOn) {
  // The fonts made in SetUp have to go first, as they came from the ordinary search.
  game::ReleaseFonts();
  platform::text::SetFontSearch({false, "/nonexistent/gothic.ttf", {}});
  testing::internal::CaptureStderr();
  game::CreateFonts();
  // Each reset makes the fonts again, so with the call above there are three rounds of three
  // failing fonts, yet only one line is expected.
  for (const auto mode : {game::ScreenModeKind::FullScreen, game::ScreenModeKind::Window}) {
    game::ScreenMode = mode;
    game::ResetDevice();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  for (platform::Font* font : game::Fonts) EXPECT_EQ(font, nullptr);
  const std::vector<uint32_t> frame = Frame(0, 0, TITLE, 255, 255, game::FONT_LARGE);
  EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), Dark));
  EXPECT_TRUE(backend.shell.messageBoxes.empty());
}

}  // namespace
