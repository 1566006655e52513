// Text through the raster device: each string rasterised once into an alpha image of white
// texels, kept in a bounded cache, drawn as one quad tinted with the call's colour.
#include "platform/text/font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/raster/raster_device.h"
#include "platform/raster/raster_pixel.h"
#include "platform/text/font_face.h"

namespace platform::text {
namespace {

constexpr int32_t DEFAULT_CELL = 16;
constexpr int32_t MAX_CELL = 1024;
// Beyond this no texture or position of the raster device reaches: the rest of a line, and
// lines further down, are not laid out.
constexpr int64_t MAX_EXTENT = 16384;

int64_t RoundDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// One string's ink: white texels whose alpha is the glyphs' coverage, placed relative to
// the top-left of the text's first cell.
struct TextImage {
  Texture* texture = nullptr;  // null: no ink
  int32_t left = 0, top = 0;
  uint32_t width = 0, height = 0;
  int32_t lines = 0;
  size_t Texels() const { return texture != nullptr ? size_t{width} * height : 0; }
};

// What a draw of the font sets, saved before and put back after it.
constexpr RenderState SET_RENDER_STATES[] = {RenderState::AlphaBlendEnable, RenderState::SrcBlend,
                                             RenderState::DestBlend, RenderState::CullMode};
constexpr uint32_t RENDER_VALUES[] = {1, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, CULL_NONE};
constexpr TextureStageState SET_STAGE_STATES[] = {
    TextureStageState::ColorOp,  TextureStageState::ColorArg1, TextureStageState::ColorArg2,
    TextureStageState::AlphaOp,  TextureStageState::AlphaArg1, TextureStageState::AlphaArg2,
    TextureStageState::AddressU, TextureStageState::AddressV,  TextureStageState::MagFilter,
    TextureStageState::MinFilter};
constexpr uint32_t STAGE_VALUES[] = {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE,     TOP_MODULATE,
                                     TA_TEXTURE,   TA_DIFFUSE, TADDRESS_CLAMP, TADDRESS_CLAMP,
                                     TEXF_POINT,   TEXF_POINT};
constexpr size_t RENDER_COUNT = std::size(SET_RENDER_STATES);
constexpr size_t STAGE_COUNT = std::size(SET_STAGE_STATES);
static_assert(std::size(RENDER_VALUES) == RENDER_COUNT && std::size(STAGE_VALUES) == STAGE_COUNT);

class SavedStates {
 public:
  explicit SavedStates(GraphicsDevice* device) : device_(device) {
    for (size_t i = 0; i < RENDER_COUNT; ++i)
      render_[i] = raster::RasterRenderState(device, SET_RENDER_STATES[i]);
    for (size_t i = 0; i < STAGE_COUNT; ++i)
      stage_[i] = raster::RasterTextureStageState(device, 0, SET_STAGE_STATES[i]);
    texture_ = raster::RasterBoundTexture(device, 0);
    fvf_ = raster::RasterVertexFormat(device);
    viewport_ = raster::RasterViewport(device);
  }
  ~SavedStates() {
    for (size_t i = 0; i < RENDER_COUNT; ++i)
      device_->SetRenderState(SET_RENDER_STATES[i], render_[i]);
    for (size_t i = 0; i < STAGE_COUNT; ++i)
      device_->SetTextureStageState(0, SET_STAGE_STATES[i], stage_[i]);
    device_->SetTexture(0, texture_);
    device_->SetVertexFormat(fvf_);
    if (!(raster::RasterViewport(device_) == viewport_)) device_->SetViewport(viewport_);
  }
  SavedStates(const SavedStates&) = delete;
  SavedStates& operator=(const SavedStates&) = delete;

  const Viewport& viewport() const { return viewport_; }

 private:
  GraphicsDevice* device_;
  uint32_t render_[RENDER_COUNT];
  uint32_t stage_[STAGE_COUNT];
  Texture* texture_;
  uint32_t fvf_;
  Viewport viewport_;
};

class RasterFont final : public Font {
 public:
  RasterFont(GraphicsDevice* device, FT_Face face, int32_t cell, int32_t ascent)
      : device_(device), face_(face), cell_(cell), ascent_(ascent) {}

  ~RasterFont() {
    for (Entry& entry : entries_) Forget(entry.image);
    FT_Done_Face(face_);
  }

  int32_t DrawText(const char* text, int32_t count, Rect& rect, uint32_t format,
                   uint32_t colour) override {
    if (text == nullptr) return 0;
    const size_t size = count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
    if (size == 0) return 0;
    const std::string_view key(text, size);
    const Rect* clip = (format & TEXT_NOCLIP) != 0 ? nullptr : &rect;

    if (auto known = index_.find(key); known != index_.end()) {
      entries_.splice(entries_.begin(), entries_, known->second);  // now the most recent
      const TextImage& image = known->second->image;
      Draw(image, rect, colour, clip);
      return HeightOf(image);
    }
    const TextImage image = Rasterise(key);
    Draw(image, rect, colour, clip);
    Keep(key, image);
    return HeightOf(image);
  }

  void Release() override { delete this; }

  FontCacheStats Stats() const { return {entries_.size(), texels_, rasterised_}; }

  void SetCacheStrings(size_t strings) {
    maxStrings_ = strings;
    Evict();
  }

  std::string Family() const { return face_->family_name != nullptr ? face_->family_name : ""; }

  int32_t Cell() const { return cell_; }

  // The pen as Rasterise moves it, without rendering.
  int32_t Advance(std::string_view text) const {
    int64_t pen = 0, widest = 0;
    for (const char32_t c : DecodeShiftJis(text.data(), text.size())) {
      if (c == U'\n') {
        pen = 0;
        continue;
      }
      if (c == U'\r' || pen > MAX_EXTENT * 64) continue;
      if (FT_Load_Char(face_, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) continue;
      pen += face_->glyph->advance.x;
      widest = std::max(widest, pen);
    }
    return static_cast<int32_t>((widest + 32) >> 6);
  }

 private:
  struct Entry {
    std::string text;
    TextImage image;
  };

  struct Placed {
    int32_t x, y;
    uint32_t width, height;
    size_t offset;  // of its coverage in coverage_
  };

  int32_t HeightOf(const TextImage& image) const {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{image.lines} * cell_, INT32_MAX));
  }

  // The box the placed glyphs cover, in pixels from the first line's pen start.
  struct Box {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    void Add(const Placed& glyph) {
      x0 = std::min<int64_t>(x0, glyph.x);
      y0 = std::min<int64_t>(y0, glyph.y);
      x1 = std::max<int64_t>(x1, int64_t{glyph.x} + glyph.width);
      y1 = std::max<int64_t>(y1, int64_t{glyph.y} + glyph.height);
    }
  };

  TextImage Rasterise(std::string_view text) {
    ++rasterised_;
    TextImage image;
    image.lines = 1;
    const Box box = PlaceGlyphs(text, image.lines);
    if (placed_.empty() || box.x1 - box.x0 > MAX_EXTENT || box.y1 - box.y0 > MAX_EXTENT)
      return image;
    image.left = static_cast<int32_t>(box.x0);
    image.top = static_cast<int32_t>(box.y0);
    image.width = static_cast<uint32_t>(box.x1 - box.x0);
    image.height = static_cast<uint32_t>(box.y1 - box.y0);
    CombineGlyphs(image);
    argb_.resize(alpha_.size());
    for (size_t i = 0; i < alpha_.size(); ++i) argb_[i] = uint32_t{alpha_[i]} << 24 | 0x00FFFFFFu;
    image.texture = raster::CreateRasterTexture(image.width, image.height, argb_.data(), 1);
    return image;
  }

  // Renders the text's glyphs line by line into placed_, their coverage into coverage_, and
  // counts its lines on from lines.
  Box PlaceGlyphs(std::string_view text, int32_t& lines) {
    placed_.clear();
    coverage_.clear();
    Box box;
    int64_t pen = 0;  // 1/64 pixel
    for (const char32_t c : DecodeShiftJis(text.data(), text.size())) {
      if (c == U'\n') {
        if (lines < INT32_MAX) ++lines;
        pen = 0;
        continue;
      }
      const int64_t top = int64_t{lines - 1} * cell_;
      if (c == U'\r' || pen > MAX_EXTENT * 64 || top > MAX_EXTENT) continue;
      if (FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
        continue;
      const FT_GlyphSlot slot = face_->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      const int64_t originX = (pen + 32) >> 6;
      pen += slot->advance.x;
      if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        continue;
      const Placed glyph{static_cast<int32_t>(originX + slot->bitmap_left),
                         static_cast<int32_t>(top + ascent_ - slot->bitmap_top), bitmap.width,
                         bitmap.rows, coverage_.size()};
      KeepCoverage(bitmap);
      placed_.push_back(glyph);
      box.Add(glyph);
    }
    return box;
  }

  // Appends a glyph's coverage to coverage_, top row first.
  void KeepCoverage(const FT_Bitmap& bitmap) {
    const size_t pitch = static_cast<size_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
      // A negative pitch stores the rows bottom first.
      const uint32_t stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
      const unsigned char* bytes = bitmap.buffer + size_t{stored} * pitch;
      coverage_.insert(coverage_.end(), bytes, bytes + bitmap.width);
    }
  }

  // The placed glyphs' coverage in alpha_, the image's size; glyphs that touch combine as if
  // drawn one over the other.
  void CombineGlyphs(const TextImage& image) {
    alpha_.assign(size_t{image.width} * image.height, 0);
    for (const Placed& glyph : placed_) {
      for (uint32_t row = 0; row < glyph.height; ++row) {
        uint8_t* out = alpha_.data() + size_t(glyph.y - image.top + row) * image.width +
                       size_t(glyph.x - image.left);
        const uint8_t* in = coverage_.data() + glyph.offset + size_t{row} * glyph.width;
        for (uint32_t i = 0; i < glyph.width; ++i) {
          out[i] = static_cast<uint8_t>(out[i] + in[i] - raster::Mul8(out[i], in[i]));
        }
      }
    }
  }

  // The image as one quad, tinted and blended like a sprite, under the font's own states.
  void Draw(const TextImage& image, const Rect& rect, uint32_t colour, const Rect* clip) {
    if (image.texture == nullptr || (colour >> 24) == 0) return;
    const SavedStates saved(device_);
    if (clip != nullptr) {
      const Viewport& v = saved.viewport();
      const int64_t left = std::max<int64_t>(clip->left, v.x),
                    top = std::max<int64_t>(clip->top, v.y);
      const int64_t right = std::min<int64_t>(clip->right, int64_t{v.x} + v.width);
      const int64_t bottom = std::min<int64_t>(clip->bottom, int64_t{v.y} + v.height);
      if (left >= right || top >= bottom) return;
      device_->SetViewport({static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                            static_cast<uint32_t>(right - left),
                            static_cast<uint32_t>(bottom - top), v.minZ, v.maxZ});
    }
    for (size_t i = 0; i < RENDER_COUNT; ++i)
      device_->SetRenderState(SET_RENDER_STATES[i], RENDER_VALUES[i]);
    for (size_t i = 0; i < STAGE_COUNT; ++i)
      device_->SetTextureStageState(0, SET_STAGE_STATES[i], STAGE_VALUES[i]);
    device_->SetTexture(0, image.texture);
    device_->SetVertexFormat(FVF_SPRITE);
    const float l = static_cast<float>(int64_t{rect.left} + image.left);
    const float t = static_cast<float>(int64_t{rect.top} + image.top);
    const float r = l + static_cast<float>(image.width), b = t + static_cast<float>(image.height);
    const SpriteVertex tl{l, t, 0, 1, colour, 0, 0, 0}, tr{r, t, 0, 1, colour, 0, 1, 0};
    const SpriteVertex br{r, b, 0, 1, colour, 0, 1, 1}, bl{l, b, 0, 1, colour, 0, 0, 1};
    const SpriteVertex quad[6] = {tl, tr, br, tl, br, bl};
    device_->DrawTriangleList(2, quad, sizeof(SpriteVertex));
  }

  void Keep(std::string_view key, const TextImage& image) {
    if (maxStrings_ == 0 || image.Texels() > FONT_CACHE_TEXELS) {
      Forget(image);
      return;
    }
    entries_.push_front({std::string(key), image});
    index_.emplace(entries_.front().text, entries_.begin());
    texels_ += image.Texels();
    Evict();
  }

  static void Forget(const TextImage& image) {
    if (image.texture != nullptr) image.texture->Release();
  }

  // The least recently drawn go first.
  void Evict() {
    while (!entries_.empty() && (entries_.size() > maxStrings_ || texels_ > FONT_CACHE_TEXELS)) {
      Entry& last = entries_.back();
      texels_ -= last.image.Texels();
      Forget(last.image);
      index_.erase(last.text);
      entries_.pop_back();
    }
  }

  GraphicsDevice* device_;
  FT_Face face_;
  int32_t cell_, ascent_;

  std::list<Entry> entries_;  // the most recently drawn first
  std::unordered_map<std::string_view, std::list<Entry>::iterator>
      index_;  // views of the entries' texts
  size_t maxStrings_ = FONT_CACHE_STRINGS;
  size_t texels_ = 0;
  uint64_t rasterised_ = 0;

  // Scratch of Rasterise, kept to avoid allocating per string.
  std::vector<Placed> placed_;
  std::vector<uint8_t> coverage_, alpha_;
  std::vector<uint32_t> argb_;
};

// Sizes the face for the description's height; the cell is ascent plus descent as the face
// gives them, so a face whose two add up to its em (the gothic faces do) gets an em of the
// cell height.
bool SizeFace(FT_Face face, int32_t height, int32_t* cell, int32_t* ascent) {
  const int64_t em = face->units_per_EM;
  int64_t units = int64_t{face->ascender} - face->descender;
  int64_t ascender = face->ascender;
  if (em <= 0) return false;
  if (units <= 0 || ascender < 0 || ascender > units) units = em, ascender = em;
  int64_t size26;  // the em in 1/64 pixel
  if (height < 0) {
    size26 = int64_t{-height} * 64;
    *cell = static_cast<int32_t>(std::max<int64_t>(1, RoundDiv(int64_t{-height} * units, em)));
  } else {
    *cell = height > 0 ? height : DEFAULT_CELL;
    size26 = RoundDiv(int64_t{*cell} * 64 * em, units);
  }
  *ascent = static_cast<int32_t>(RoundDiv(int64_t{*cell} * ascender, units));
  return size26 > 0 && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size26), 72, 72) == 0;
}

RasterFont* Ours(Font* font) { return static_cast<RasterFont*>(font); }

}  // namespace

Result CreateFont(GraphicsDevice* rasterDevice, const FontDesc& desc, Font** out) {
  if (out == nullptr) return RESULT_INVALID_CALL;
  *out = nullptr;
  if (rasterDevice == nullptr || desc.height < -MAX_CELL || desc.height > MAX_CELL)
    return RESULT_INVALID_CALL;
  FT_Face face = OpenFace(desc);
  if (face == nullptr) return RESULT_NOT_AVAILABLE;
  int32_t cell = 0, ascent = 0;
  if (!SizeFace(face, desc.height, &cell, &ascent)) {
    FT_Done_Face(face);
    return RESULT_FAIL;
  }
  *out = new RasterFont(rasterDevice, face, cell, ascent);
  return RESULT_OK;
}

FontCacheStats FontCache(Font* font) { return Ours(font)->Stats(); }

void SetFontCacheStrings(Font* font, size_t strings) { Ours(font)->SetCacheStrings(strings); }

std::string FontFamily(Font* font) { return Ours(font)->Family(); }

int32_t FontCellHeight(Font* font) { return Ours(font)->Cell(); }

int32_t TextAdvance(Font* font, const char* text, size_t size) {
  return text != nullptr ? Ours(font)->Advance(std::string_view(text, size)) : 0;
}

}  // namespace platform::text
