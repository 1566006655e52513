// The browser's faces are the gothic faces cut down to the characters the game can draw. Cut
// down, they must draw every text of the game exactly as the full faces do, at every size the
// game and its dialogs ask for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/screen_mode_dialog.h"
#include "gfx/text.h"
#include "platform/dialogs/dialog_box.h"
#include "platform/raster/raster_device.h"
#include "platform/text/font.h"
#include "support/title_texts.h"

namespace {

using namespace platform;

constexpr int32_t WIDTH = 1024, HEIGHT = 640;
constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu;

struct Face {
  const char* file;
  const char* family;
};
constexpr Face FACES[] = {{"ipag.ttf", "IPAGothic"}, {"ipagp.ttf", "IPAPGothic"}};

std::string FullFile(const Face& face) { return std::string(GARDEN_IPA_FONT_DIR "/") + face.file; }
std::string SubsetFile(const Face& face) {
  return std::string(GARDEN_FONT_SUBSET_DIR "/") + face.file;
}

// The fonts the game makes, and the one its dialogs and message boxes make.
struct Size {
  const char* name;
  FontDesc desc;
};
void PrintTo(const Face& face, std::ostream* out) { *out << face.family; }
void PrintTo(const Size& size, std::ostream* out) { *out << size.name << ' ' << size.desc.height; }
std::vector<Size> Sizes() {
  static std::string dialogFace;
  std::vector<Size> sizes;
  for (const int32_t height : game::FONT_HEIGHTS)
    sizes.push_back({"game", game::MakeFontDesc(height)});
  sizes.push_back({"dialog", dialogs::DialogFontDesc(game::SCREEN_MODE_DIALOG, &dialogFace)});
  return sizes;
}

// Every text the game and its dialogs draw, in UTF-8; the fonts take them in Shift-JIS.
std::vector<std::string> GameTexts() {
  std::vector<std::string> texts = {
      // the yes/no box
      " はい",
      "いいえ",
      // the message boxes
      "HALモードでDIRECT3Dデバイスを作成できません\nREFモードで再試行します",
      "DIRECT3Dデバイスの作成に失敗しました",
      "スプライトの作成に失敗しました",
      "エラー",
      "OK",
      "files/system.dds",
  };
  // The title scene.
  texts.push_back(support::TITLE_TEXT);
  texts.insert(texts.end(), std::begin(support::INSTRUCTION_LINES),
               std::end(support::INSTRUCTION_LINES));
  // The screen-mode dialog, as its template holds it.
  texts.push_back(game::SCREEN_MODE_DIALOG.caption);
  for (const DialogItem& item : game::SCREEN_MODE_DIALOG.items) texts.push_back(item.text);
  // The text slots' numbers, as "%.2f" writes them.
  constexpr double INF = std::numeric_limits<double>::infinity();
  for (const double value :
       {0.0, 59.94, -1234.5, 1e30, INF, -INF, std::numeric_limits<double>::quiet_NaN()}) {
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", value);
    texts.push_back(number);
  }
  return texts;
}

// Every character the subsets keep, sixteen to a line.
std::vector<std::string> KeptCharacters() {
  std::ifstream list(GARDEN_FONT_CHARS_FILE);
  std::vector<std::string> blocks(1);
  size_t count = 0;
  for (std::string line; std::getline(list, line);) {
    unsigned code = 0;
    if (std::sscanf(line.c_str(), "U+%x", &code) != 1) continue;
    std::string utf8;
    if (code < 0x80) {
      utf8 = static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 = {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
              static_cast<char>(0x80 | (code & 0x3F))};
    }
    if (count > 0 && count % 16 == 0) blocks.back() += '\n';
    if (count > 0 && count % 256 == 0) blocks.emplace_back();
    blocks.back() += utf8;
    ++count;
  }
  return count > 0 ? blocks : std::vector<std::string>{};
}

class FontSubsetTest : public ::testing::TestWithParam<std::tuple<Face, Size>> {
 protected:
  void SetUp() override {
    PresentParameters parameters;
    parameters.backBufferWidth = WIDTH;
    parameters.backBufferHeight = HEIGHT;
    parameters.backBufferFormat = PixelFormat::X8R8G8B8;
    device_ = raster::CreateRasterDevice(parameters, nullptr);
    ASSERT_NE(device_, nullptr);
    const auto& [face, size] = GetParam();
    full_ = Make(FullFile(face), size.desc);
    subset_ = Make(SubsetFile(face), size.desc);
  }
  void TearDown() override {
    for (Font* font : {full_, subset_})
      if (font != nullptr) font->Release();
    if (device_ != nullptr) device_->Release();
    text::SetFontSearch({});
  }

  Font* Make(const std::string& file, const FontDesc& desc) {
    text::SetFontSearch({false, file, {}});
    Font* font = nullptr;
    EXPECT_EQ(text::CreateFont(device_, desc, &font), RESULT_OK) << file;
    return font;
  }

  std::vector<uint32_t> Picture(Font* font, const std::string& sjis) {
    device_->Clear(CLEAR_TARGET, BLACK, 1.0f, 0);
    Rect rect{4, 4, 0, 0};
    font->DrawText(sjis.c_str(), -1, rect, TEXT_NOCLIP, WHITE);
    const uint32_t* pixels = raster::RasterBackBuffer(device_, nullptr, nullptr);
    return std::vector<uint32_t>(pixels, pixels + size_t{WIDTH} * HEIGHT);
  }

  // Where the two fonts' pictures of a text differ, after checking that the full face inks it.
  size_t Differences(const std::string& sjis) {
    const std::vector<uint32_t> full = Picture(full_, sjis);
    const std::vector<uint32_t> subset = Picture(subset_, sjis);
    size_t ink = 0, differences = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      ink += full[i] != BLACK;
      differences += full[i] != subset[i];
    }
    EXPECT_GT(ink, 0u) << "the full face draws nothing of this text";
    return differences;
  }

  GraphicsDevice* device_ = nullptr;
  Font* full_ = nullptr;
  Font* subset_ = nullptr;
};

TEST_P(FontSubsetTest, DrawsTheGameTextsAsTheFullFaceDoes) {
  ASSERT_NE(full_, nullptr);
  ASSERT_NE(subset_, nullptr);
  const Face& face = std::get<0>(GetParam());
  EXPECT_EQ(text::FontFamily(full_), face.family);
  EXPECT_EQ(text::FontFamily(subset_), face.family);
  EXPECT_EQ(text::FontCellHeight(subset_), text::FontCellHeight(full_));

  std::vector<std::string> texts = GameTexts();
  const std::vector<std::string> kept = KeptCharacters();
  ASSERT_FALSE(kept.empty()) << "no characters listed in " << GARDEN_FONT_CHARS_FILE;
  texts.insert(texts.end(), kept.begin(), kept.end());
  for (const std::string& utf8 : texts) {
    SCOPED_TRACE(utf8);
    const std::string sjis = text::EncodeShiftJis(utf8);
    EXPECT_EQ(text::TextAdvance(subset_, sjis.data(), sjis.size()),
              text::TextAdvance(full_, sjis.data(), sjis.size()));
    EXPECT_EQ(Differences(sjis), 0u);
  }
}

// The comparison sees a glyph the subset lacks: it draws the .notdef box instead.
TEST_P(FontSubsetTest, LacksWhatTheGameNeverDraws) {
  ASSERT_NE(full_, nullptr);
  ASSERT_NE(subset_, nullptr);
  EXPECT_GT(Differences(text::EncodeShiftJis("漢")), 0u);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Face, Size>>& info) {
  const Face& face = std::get<0>(info.param);
  const Size& size = std::get<1>(info.param);
  const int32_t height = size.desc.height;
  return std::string(face.family) + "_" + size.name + "_" +
         (height < 0 ? "em" + std::to_string(-height) : "cell" + std::to_string(height));
}

INSTANTIATE_TEST_SUITE_P(FacesAndSizes, FontSubsetTest,
                         ::testing::Combine(::testing::ValuesIn(FACES),
                                            ::testing::ValuesIn(Sizes())),
                         CaseName);

// Both subsets together are what the page downloads for its text.
TEST(FontSubsetFiles, AreSmall) {
  uintmax_t total = 0;
  for (const Face& face : FACES) {
    const uintmax_t full = std::filesystem::file_size(FullFile(face));
    const uintmax_t subset = std::filesystem::file_size(SubsetFile(face));
    EXPECT_LT(subset * 20, full) << face.file;
    total += subset;
  }
  EXPECT_LT(total, uintmax_t{400} * 1024);
}

}  // namespace
