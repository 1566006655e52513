#include "gfx/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx_test_support.h"

namespace {

using fakes::RecordingGraphics;
using gfxtest::GfxTest;
using Strings = std::vector<std::string>;

class FontsTest : public GfxTest {
 protected:
  void SetUp() override { StartUp(false); }
};

TEST_F(FontsTest, CreatesTheThreeHeightsOfOneFaceInOrder) {
  game::CreateFonts();
  EXPECT_EQ(graphics.log, (Strings{"CreateFont device 12", "CreateFont device 16",
                                   "CreateFont device 32"}));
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
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_SMALL]), "font 12");
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_MEDIUM]), "font 16");
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[game::FONT_LARGE]), "font 32");
}

// A platform without fonts yet answers "not available": those handles stay empty.
TEST_F(FontsTest, AFontThatCannotBeMadeStaysEmpty) {
  graphics.failingFontHeights = {12, 32};
  game::CreateFonts();
  EXPECT_EQ(game::Fonts[0], nullptr);
  EXPECT_EQ(RecordingGraphics::NameOf(game::Fonts[1]), "font 16");
  EXPECT_EQ(game::Fonts[2], nullptr);
  EXPECT_TRUE(shell.messageBoxes.empty());

  graphics.log.clear();
  game::ReleaseFonts();
  EXPECT_EQ(graphics.log, Strings{"Release font 16"});
}

TEST_F(FontsTest, ReleasingTwiceReleasesOnce) {
  game::CreateFonts();
  graphics.log.clear();
  game::ReleaseFonts();
  game::ReleaseFonts();
  EXPECT_EQ(graphics.log,
            (Strings{"Release font 12", "Release font 16", "Release font 32"}));
  for (platform::Font* font : game::Fonts) EXPECT_EQ(font, nullptr);
  EXPECT_EQ(graphics.misuses, 0);
}

// Back-buffer pixels as given, the channels' low bytes packed ARGB, the font by its index.
TEST_F(FontsTest, DrawTextHandsTheFontItsPositionAndPackedColour) {
  game::CreateFonts();
  graphics.log.clear();
  game::DrawText(208, 64, "abc", 0x1FF, 0x80, 0x40, -1, game::FONT_LARGE);
  game::DrawText(0, 0, "white", -1, -1, -1, -1, game::FONT_SMALL);
  EXPECT_EQ(graphics.log, (Strings{"DrawText font 32 abc 208 64 0x100 0xffff8040",
                                   "DrawText font 12 white 0 0 0x100 0xffffffff"}));
}

TEST_F(FontsTest, DrawTextWithAMissingFontOrAnIndexOutsideTheThreeDrawsNothing) {
  graphics.failingFontHeights = {16};
  game::CreateFonts();
  graphics.log.clear();
  for (const int32_t font : {-1, 3, game::FONT_MEDIUM}) game::DrawText(1, 2, "x", 255, 255, 255, 255, font);
  EXPECT_TRUE(graphics.log.empty());
}

class TextSlotsTest : public GfxTest {
 protected:
  TextSlotsTest() { std::memset(game::TextSlots, 0, sizeof game::TextSlots); }
  ~TextSlotsTest() override { std::memset(game::TextSlots, 0, sizeof game::TextSlots); }
  void SetUp() override { StartUp(); }

  static std::vector<std::string> Slots() {
    return std::vector<std::string>(std::begin(game::TextSlots), std::end(game::TextSlots));
  }
};

TEST_F(TextSlotsTest, FormatsTwoDecimalsIntoTheSlotAndLeavesTheOthers) {
  game::FormatTextSlot(0, 60.0f);
  // The float nearest -1.005 lies just above it (-1.00499999...), so it rounds to -1.00.
  game::FormatTextSlot(3, -1.005f);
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
  EXPECT_EQ(text.size(), 43u);
  EXPECT_EQ(text.substr(0, 5), "-3402");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST_F(TextSlotsTest, AnIndexOutsideTheSixteenWritesNothing) {
  for (const int32_t slot : {-1, 16, INT32_MIN, INT32_MAX}) game::FormatTextSlot(slot, 1.0f);
  EXPECT_EQ(Slots(), Strings(game::TEXT_SLOT_COUNT));
}

TEST_F(TextSlotsTest, DrawsEverySlotInOpaqueWhiteSmallTextDownTheLeftEdge) {
  game::FormatTextSlot(2, 60.0f);
  game::DrawTextSlots();
  Strings expected;
  for (int i = 0; i < game::TEXT_SLOT_COUNT; ++i) {
    const std::string text = i == 2 ? "60.00" : "";
    expected.push_back("DrawText font 12 " + text + " 0 " + std::to_string(16 * i) +
                       " 0x100 0xffffffff");
  }
  EXPECT_EQ(graphics.log, expected);
}

}  // namespace
