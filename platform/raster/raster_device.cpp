// The device object: its states, the frame protocol, the back buffer, and the draw call that
// hands each triangle pair to the rectangle fast path or the triangle path.
#include "platform/raster/raster_device.h"

#include <cstring>

#include "platform/raster/raster_internal.h"
#include "platform/raster/raster_span.h"

namespace platform::raster {
namespace {

// Stands in for the texture when stage 0 has none bound: a single white texel, so modulating by it
// leaves the other argument to decide the colour.
const uint32_t WHITE_TEXEL = 0xFFFFFFFFu;
const TextureView NO_TEXTURE = {&WHITE_TEXEL, 1, 1};

// The states of a freshly made (or reset) device of the old fixed-function kind.
DeviceStates DefaultStates(const PresentParameters& p) {
  // The tables start zeroed, so a state not named below reads 0. AlphaBlendEnable is one of them,
  // which is why a new device draws in copy mode.
  DeviceStates s;
  s.Render(RenderState::ZEnable) = p.enableAutoDepthStencil ? 1 : 0;
  s.Render(RenderState::ZWriteEnable) = 1;
  s.Render(RenderState::ShadeMode) = SHADE_GOURAUD;
  s.Render(RenderState::SrcBlend) = BLEND_ONE;
  s.Render(RenderState::DestBlend) = BLEND_ZERO;
  s.Render(RenderState::CullMode) = CULL_CCW;
  s.Render(RenderState::Lighting) = 1;
  for (uint32_t i = 0; i < STAGE_COUNT; ++i) {
    s.Stage(i, TextureStageState::ColorOp) = i == 0 ? TOP_MODULATE : TOP_DISABLE;
    s.Stage(i, TextureStageState::ColorArg1) = TA_TEXTURE;
    s.Stage(i, TextureStageState::ColorArg2) = TA_CURRENT;
    s.Stage(i, TextureStageState::AlphaOp) = i == 0 ? TOP_SELECT_ARG1 : TOP_DISABLE;
    s.Stage(i, TextureStageState::AlphaArg1) = TA_TEXTURE;
    s.Stage(i, TextureStageState::AlphaArg2) = TA_CURRENT;
    s.Stage(i, TextureStageState::AddressU) = TADDRESS_WRAP;
    s.Stage(i, TextureStageState::AddressV) = TADDRESS_WRAP;
    s.Stage(i, TextureStageState::MagFilter) = TEXF_POINT;
    s.Stage(i, TextureStageState::MinFilter) = TEXF_POINT;
    s.Stage(i, TextureStageState::MipFilter) = TEXF_NONE;
  }
  return s;
}

// Where a state a caller names is kept: null past the tables.
uint32_t* RenderSlot(DeviceStates& s, RenderState state) {
  // The enum value comes from the caller and may be any number, so it is checked here;
  // DeviceStates::Render and Stage index without a check.
  const uint32_t i = static_cast<uint32_t>(state);
  return i < RENDER_STATE_COUNT ? &s.render[i] : nullptr;
}

uint32_t* StageSlot(DeviceStates& s, uint32_t stage, TextureStageState state) {
  const uint32_t i = static_cast<uint32_t>(state);
  return stage < STAGE_COUNT && i < STAGE_STATE_COUNT ? &s.stage[stage][i] : nullptr;
}

}  // namespace

// Shared by the constructor and Reset. The target, the fast path switch and the rectangle count
// are left alone, so they carry over a reset.
void RasterDevice::Configure(const PresentParameters& p) {
  width_ = p.backBufferWidth;
  height_ = p.backBufferHeight;
  depth_ = DepthOf(p.backBufferFormat);
  // Must come before the assign: a pending clear holds a pointer into the old pixels, which the
  // assign may move.
  clear_.Forget();
  buffer_.assign(size_t{width_} * height_, OPAQUE);
  states_ = DefaultStates(p);
  viewport_ = {0, 0, width_, height_, 0.0f, 1.0f};
  textures_.fill(nullptr);
  fvf_ = 0;
  inScene_ = false;
}

Result RasterDevice::TestCooperativeLevel() {
  return target_ ? target_->CooperativeLevel() : RESULT_OK;
}

Result RasterDevice::Reset(const PresentParameters& p) {
  // Checked before anything changes, so a refused reset leaves the device and its back buffer as
  // they were.
  if (!Acceptable(p)) return RESULT_INVALID_CALL;
  Configure(p);
  return target_ ? target_->Reconfigure(p) : RESULT_OK;
}

Result RasterDevice::SetRenderState(RenderState state, uint32_t value) {
  uint32_t* slot = RenderSlot(states_, state);
  if (slot == nullptr) return RESULT_INVALID_CALL;
  *slot = value;
  return RESULT_OK;
}

Result RasterDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  uint32_t* slot = StageSlot(states_, stage, state);
  if (slot == nullptr) return RESULT_INVALID_CALL;
  *slot = value;
  return RESULT_OK;
}

Result RasterDevice::SetViewport(const Viewport& v) {
  // Summed in 64 bits so the sum cannot wrap: x = 0xFFFFFFFF with width 2 would come to 1 in 32
  // bits and be accepted.
  if (uint64_t{v.x} + v.width > width_ || uint64_t{v.y} + v.height > height_)
    return RESULT_INVALID_CALL;
  viewport_ = v;
  return RESULT_OK;
}

Result RasterDevice::Clear(uint32_t flags, uint32_t colour, float, uint32_t) {
  // Only recorded here; the pixels are written by PendingClear when needed. The colour is
  // quantised first because Fill stores it as it is. Depth and stencil values are ignored.
  if (flags & CLEAR_TARGET) clear_.Start(buffer_.data(), width_, height_, Store(colour));
  return RESULT_OK;
}

Result RasterDevice::BeginScene() {
  if (inScene_) return RESULT_INVALID_CALL;
  inScene_ = true;
  return RESULT_OK;
}

Result RasterDevice::EndScene() {
  if (!inScene_) return RESULT_INVALID_CALL;
  inScene_ = false;
  return RESULT_OK;
}

Result RasterDevice::Present() {
  // The target reads the raw pixels, so whatever the draws left of the clear has to be written
  // first.
  clear_.Finish();
  return target_ ? target_->PresentFrame(buffer_.data(), width_, height_) : RESULT_OK;
}

Result RasterDevice::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= STAGE_COUNT) return RESULT_INVALID_CALL;
  // The cast is unchecked, so the texture must be a RasterTexture. The device does not own it, and
  // it must outlive its binding because Setup reads its views at each draw.
  textures_[stage] = static_cast<RasterTexture*>(texture);
  return RESULT_OK;
}

Result RasterDevice::SetVertexFormat(uint32_t fvf) {
  fvf_ = fvf;
  return RESULT_OK;
}

// The result points into the bound texture and the device itself, so it serves one draw call and
// must not be kept across state changes.
DrawSetup RasterDevice::Setup() {
  DrawSetup ds;
  const RasterTexture* t = textures_[0];
  ds.levels = t ? t->views.data() : &NO_TEXTURE;
  ds.levelCount = t ? uint32_t(t->views.size()) : 1;
  ds.tex = ds.levels[0];
  auto stage = [&](TextureStageState s) { return states_.Stage(0, s); };
  ds.addressU = stage(TextureStageState::AddressU);
  ds.addressV = stage(TextureStageState::AddressV);
  ds.magFilter = stage(TextureStageState::MagFilter);
  ds.minFilter = stage(TextureStageState::MinFilter);
  ds.mipFilter = stage(TextureStageState::MipFilter);
  ds.stage = {stage(TextureStageState::ColorOp),   stage(TextureStageState::ColorArg1),
              stage(TextureStageState::ColorArg2), stage(TextureStageState::AlphaOp),
              stage(TextureStageState::AlphaArg1), stage(TextureStageState::AlphaArg2)};
  ds.cull = states_.Render(RenderState::CullMode);
  ds.srcBlend = states_.Render(RenderState::SrcBlend);
  ds.dstBlend = states_.Render(RenderState::DestBlend);
  // One times source plus zero times destination is the source itself, so that pair counts as copy
  // even with blending on. Copy is tested first for this reason.
  if (!states_.Render(RenderState::AlphaBlendEnable) ||
      (ds.srcBlend == BLEND_ONE && ds.dstBlend == BLEND_ZERO))
    ds.mode = BlendMode::Copy;
  else if (ds.srcBlend == BLEND_SRC_ALPHA && ds.dstBlend == BLEND_INV_SRC_ALPHA)
    ds.mode = BlendMode::Over;
  else if (ds.srcBlend == BLEND_ONE && ds.dstBlend == BLEND_ONE)
    ds.mode = BlendMode::Add;
  else
    ds.mode = BlendMode::Generic;
  ds.depth = depth_;
  // The end is exclusive: x 10 and width 20 give columns 10 to 29. SetViewport keeps the viewport
  // inside the back buffer, so clipping to it also bounds the writes.
  ds.clip = {viewport_.x, viewport_.y, int64_t{viewport_.x} + viewport_.width,
             int64_t{viewport_.y} + viewport_.height};
  ds.clear = clear_.Pending() ? &clear_ : nullptr;
  return ds;
}

Result RasterDevice::DrawTriangleList(uint32_t count, const void* data, uint32_t stride) {
  // A stride larger than the vertex is fine, the extra bytes being skipped. Null data is accepted
  // only with a count of 0, which draws nothing and succeeds.
  if (fvf_ != FVF_SPRITE || stride < sizeof(SpriteVertex) || (data == nullptr && count > 0))
    return RESULT_INVALID_CALL;
  DrawSetup ds = Setup();
  const Canvas canvas{buffer_.data(), width_};
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  auto vertex = [&](size_t i) {
    SpriteVertex raw;
    // Copied out rather than read in place, since the caller's bytes and stride promise no
    // alignment.
    std::memcpy(&raw, bytes + i * stride, sizeof raw);
    return LoadVertex(raw, ds.tex);
  };
  // Compares bytes, not values: 0.0 and -0.0 count as different, which only sends the pair down
  // the triangle path.
  auto same = [&](size_t i, size_t j) {
    return std::memcmp(bytes + i * stride, bytes + j * stride, sizeof(SpriteVertex)) == 0;
  };
  for (uint32_t tri = 0; tri < count;) {
    const size_t k = size_t{tri} * 3;
    // Two triangles at a time, so that a quad can be recognised as one rectangle: as sprites
    // send it, the second repeats corners 0 and 2 of the first.
    if (fastPath_ && tri + 1 < count && same(k + 3, k) && same(k + 4, k + 2)) {
      // For a quad sent as corners 0, 1, 2, 0, 2, 3, the sixth vertex, k + 5, is the only new one
      // in the second triangle.
      const FloatVertex corners[4] = {vertex(k), vertex(k + 1), vertex(k + 2), vertex(k + 5)};
      if (DrawQuadAsRectangle(ds, canvas, scratch_, corners)) {
        ++rectangles_;
        tri += 2;
        continue;
      }
      // The pair was refused as a rectangle, so just its first triangle is drawn. The second
      // starts the next turn, where it may be tested as a pair with its successor.
      DrawClippedTriangle(ds, canvas, corners[0], corners[1], corners[2]);
    } else {
      DrawClippedTriangle(ds, canvas, vertex(k), vertex(k + 1), vertex(k + 2));
    }
    ++tri;
  }
  return RESULT_OK;
}

// Replaces any earlier clear without drawing it. With a width of 0 no row is left to do, so the
// clear is never pending.
void PendingClear::Start(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t value) {
  pixels_ = pixels;
  width_ = width;
  value_ = value;
  covered_.assign(height, 0);
  rowsLeft_ = width != 0 ? height : 0;
  bandTop_ = bandBottom_ = 0;
}

void PendingClear::Fill(int64_t y, int64_t x0, int64_t x1) const {
  FillSpan(pixels_ + size_t(y) * width_ + x0, size_t(x1 - x0), value_);
}

void PendingClear::Settle() {
  for (int64_t y = bandTop_; y < bandBottom_; ++y) covered_[size_t(y)] = bandEnd_;
  bandTop_ = bandBottom_ = 0;
}

// Each row keeps one boundary: everything left of it is final, everything right of it still owes
// the clear. A gap before a new span must therefore be filled at once. With a row covered to 20, a
// draw over [30, 50) fills 20 to 29 and moves the boundary to 50.
void PendingClear::Cover(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
  // Drawn already, by an earlier triangle of the same draw call.
  if (rowsLeft_ == 0) return;
  // full is 1 when the span reaches the right edge, else 0, so multiplying by it counts finished
  // rows. A row is counted once, as its boundary cannot then move farther.
  const uint32_t end = uint32_t(x1), full = end == width_;
  if (y0 == bandTop_ && y1 == bandBottom_ && x0 <= bandEnd_) {
    // The same rows again, with no gap: the band reaches farther, or is already past.
    if (end > bandEnd_) {
      bandEnd_ = end;
      rowsLeft_ -= full * uint32_t(y1 - y0);
    }
    return;
  }
  // The loop reads covered_, which may lag behind the band until this is done.
  Settle();
  uint32_t* const covered = covered_.data();
  uint32_t left = rowsLeft_;
  bool even = true;  // every row now reaches end
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t from = covered[y];
    if (from >= end) {
      even = false;
      continue;
    }
    // What lies between the covered part and this draw still shows the clear.
    if (from < x0) Fill(y, from, x0);
    covered[y] = end;
    left -= full;
  }
  rowsLeft_ = left;
  // One bandEnd_ can describe the rows only if they all stop there. If some row reached farther,
  // Settle would pull its boundary back and the clear would later be drawn over finished pixels.
  if (even) bandTop_ = y0, bandBottom_ = y1, bandEnd_ = end;
}

void PendingClear::Finish() {
  if (rowsLeft_ == 0) return;
  // Without this the band's rows would still show their old boundaries, and the fill below would
  // overwrite what was drawn there.
  Settle();
  for (size_t y = 0; y < covered_.size(); ++y)
    if (covered_[y] < width_) Fill(int64_t(y), covered_[y], width_);
  rowsLeft_ = 0;
}

namespace {

RasterDevice* AsRaster(GraphicsDevice* device) { return static_cast<RasterDevice*>(device); }

// Sets up the states for sprite drawing and puts the caller's back at End. Textures, vertex format
// and viewport are not saved. The device is not owned and must outlive the bracket; Release
// restores nothing, so End comes first.
class RasterFrameBracket final : public FrameBracket {
 public:
  explicit RasterFrameBracket(RasterDevice* device) : device_(device) {}

  Result Begin() override {
    // A second Begin would save the bracket's own states over the caller's, which End could then
    // no longer restore.
    if (begun_) return RESULT_INVALID_CALL;
    begun_ = true;
    DeviceStates& s = device_->States();
    // A copy of the whole tables, so End also undoes states changed by others between the two
    // calls.
    saved_ = s;
    s.Render(RenderState::ZEnable) = 0;
    s.Render(RenderState::CullMode) = CULL_NONE;
    s.Stage(0, TextureStageState::AddressU) = TADDRESS_CLAMP;
    s.Stage(0, TextureStageState::AddressV) = TADDRESS_CLAMP;
    s.Stage(0, TextureStageState::ColorOp) = TOP_MODULATE;
    s.Stage(0, TextureStageState::ColorArg1) = TA_TEXTURE;
    s.Stage(0, TextureStageState::ColorArg2) = TA_DIFFUSE;
    s.Stage(0, TextureStageState::AlphaOp) = TOP_MODULATE;
    s.Stage(0, TextureStageState::AlphaArg1) = TA_TEXTURE;
    s.Stage(0, TextureStageState::AlphaArg2) = TA_DIFFUSE;
    s.Stage(1, TextureStageState::ColorOp) = TOP_DISABLE;
    s.Stage(1, TextureStageState::AlphaOp) = TOP_DISABLE;
    return RESULT_OK;
  }

  Result End() override {
    if (!begun_) return RESULT_INVALID_CALL;
    begun_ = false;
    device_->States() = saved_;
    return RESULT_OK;
  }

  void Release() override { delete this; }

 private:
  RasterDevice* device_;
  DeviceStates saved_;
  bool begun_ = false;
};

}  // namespace

GraphicsDevice* CreateRasterDevice(const PresentParameters& parameters, PresentTarget* target) {
  if (!RasterDevice::Acceptable(parameters)) return nullptr;
  return new RasterDevice(parameters, target);
}

PresentTarget* RasterPresentTarget(GraphicsDevice* device) {
  return device != nullptr ? AsRaster(device)->Target() : nullptr;
}

// Any pending clear is drawn before the pointer is handed out. A later Clear may again be pending,
// so ask again after drawing rather than keep the pointer; a reset may also move the pixels.
const uint32_t* RasterBackBuffer(GraphicsDevice* device, uint32_t* width, uint32_t* height) {
  return AsRaster(device)->Pixels(width, height);
}

FrameBracket* CreateRasterFrameBracket(GraphicsDevice* device) {
  return device ? new RasterFrameBracket(AsRaster(device)) : nullptr;
}

uint32_t RasterRenderState(GraphicsDevice* device, RenderState state) {
  const uint32_t* slot = RenderSlot(AsRaster(device)->States(), state);
  return slot != nullptr ? *slot : 0;
}

uint32_t RasterTextureStageState(GraphicsDevice* device, uint32_t stage, TextureStageState state) {
  const uint32_t* slot = StageSlot(AsRaster(device)->States(), stage, state);
  return slot != nullptr ? *slot : 0;
}

Texture* RasterBoundTexture(GraphicsDevice* device, uint32_t stage) {
  return AsRaster(device)->BoundTexture(stage);
}

uint32_t RasterVertexFormat(GraphicsDevice* device) { return AsRaster(device)->VertexFormat(); }

Viewport RasterViewport(GraphicsDevice* device) { return AsRaster(device)->CurrentViewport(); }

void SetRasterFastPath(GraphicsDevice* device, bool enabled) {
  AsRaster(device)->SetFastPath(enabled);
}

uint64_t RasterRectangleCount(GraphicsDevice* device) { return AsRaster(device)->RectangleCount(); }

Result CreateFrameBracket(GraphicsDevice* rasterDevice, FrameBracket** out) {
  if (rasterDevice == nullptr || out == nullptr) return RESULT_INVALID_CALL;
  *out = CreateRasterFrameBracket(rasterDevice);
  return *out != nullptr ? RESULT_OK : RESULT_FAIL;
}

}  // namespace platform::raster
