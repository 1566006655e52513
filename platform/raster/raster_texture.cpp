// Textures of the raster device: the texels as loaded and the mip chain made from them, and
// how a primitive chooses the levels it samples.
#include <cmath>

#include "platform/raster/raster_internal.h"

namespace platform::raster {
namespace {

// Box filter of 1, 2 or 4 texels, channel by channel, rounded to nearest (halves up).
uint32_t Average(const uint32_t* texels, uint32_t count) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += Channel(texels[i], shift);
    out |= ((sum + count / 2) / count) << shift;
  }
  return out;
}

// The next smaller level: each texel the average of a 2x2 block of the level above. A side
// of odd length rounds up, so its last column (or row) of blocks is one texel wide and its
// texels are averaged only along the other side (the corner one taken alone). Texel j of
// level L thus stands for the texels j * 2^L up to (j + 1) * 2^L - 1 of level 0, and
// sampling level L at level-0 coordinates divided by 2^L lines up for every size.
MipLevel HalveLevel(const MipLevel& above) {
  MipLevel level;
  level.width = (above.width + 1) / 2;
  level.height = (above.height + 1) / 2;
  level.texels.resize(size_t{level.width} * level.height);
  auto at = [&](uint32_t x, uint32_t y) { return above.texels[size_t{y} * above.width + x]; };
  for (uint32_t y = 0; y < level.height; ++y) {
    for (uint32_t x = 0; x < level.width; ++x) {
      uint32_t x0 = 2 * x, y0 = 2 * y;
      bool wide = x0 + 1 < above.width, tall = y0 + 1 < above.height;
      uint32_t block[4] = {at(x0, y0)};
      uint32_t count = 1;
      if (wide) block[count++] = at(x0 + 1, y0);
      if (tall) block[count++] = at(x0, y0 + 1);
      if (wide && tall) block[count++] = at(x0 + 1, y0 + 1);
      level.texels[size_t{y} * level.width + x] = Average(block, count);
    }
  }
  return level;
}

// How many levels a full chain of this size has: halving, rounded up, down to 1x1.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (; width > 1 || height > 1; ++levels) width = (width + 1) / 2, height = (height + 1) / 2;
  return levels;
}

}  // namespace

RasterTexture::RasterTexture(uint32_t w, uint32_t h, const uint32_t* argb, uint32_t mipLevels)
    : width(w), height(h) {
  uint32_t count = FullChainLength(w, h);
  if (mipLevels != 0 && mipLevels < count) count = mipLevels;
  levels.reserve(count);
  levels.push_back({w, h, std::vector<uint32_t>(argb, argb + size_t{w} * h)});
  while (levels.size() < count) levels.push_back(HalveLevel(levels.back()));
  for (const MipLevel& level : levels)
    views.push_back({level.texels.data(), level.width, level.height});
  // The counts of texels that are not opaque, for level 0, which sprites drawn at their size
  // or larger show: a clear under opaque ones need not be drawn (raster_device.cpp).
  if (w < UINT16_MAX) {
    translucent.resize(size_t{w + 1} * h);
    for (uint32_t y = 0; y < h; ++y) {
      uint16_t* row = translucent.data() + size_t{y} * (w + 1);
      const uint32_t* texels = levels[0].texels.data() + size_t{y} * w;
      row[0] = 0;
      for (uint32_t x = 0; x < w; ++x) row[x + 1] = uint16_t(row[x] + (texels[x] >> 24 != 255));
    }
    views[0].translucent = translucent.data();
  }
}

namespace {

// floor(log2(n)) for n > 0.
int FloorLog2(int128 n) {
  int bits = -1;
  for (; n > 0; n >>= 1) ++bits;
  return bits;
}

}  // namespace

int128 TexelStep(int128 num, int128 den) {
  // Far beyond the smallest level; keeps the squares of the footprint in range.
  constexpr int128 LIMIT = int128{1} << 60;
  int128 step = FitsIn64(num) && FitsIn64(den)
                    ? int128{static_cast<int64_t>(num) / static_cast<int64_t>(den)}
                    : num / den;
  return std::clamp(step, -LIMIT, LIMIT);
}

int128 Footprint(int128 acrossS, int128 acrossT, int128 downS, int128 downT) {
  return std::max(acrossS * acrossS + acrossT * acrossT, downS * downS + downT * downT);
}

Sampling ChooseSampling(const DrawSetup& ds, int128 footprint) {
  Sampling sm = MagnifiedSampling(ds);
  // One texel per pixel, squared, in (1/65536 texel)^2: up to there the texture is magnified.
  constexpr int128 ONE_TEXEL = int128{1} << 32;
  if (footprint <= ONE_TEXEL) return sm;
  sm.filter = ds.minFilter;
  const uint32_t last = ds.levelCount - 1;
  if (last == 0 || (ds.mipFilter != TEXF_POINT && ds.mipFilter != TEXF_LINEAR)) return sm;
  if (ds.mipFilter == TEXF_POINT) {
    // The nearest level: L where the footprint lies in [2^(L - 1/2), 2^(L + 1/2)) texels,
    // squared [2^(31 + 2L), 2^(33 + 2L)) in these units; exact in integers.
    int bits = FloorLog2(footprint);
    uint32_t level = bits < 33 ? 0 : std::min<uint32_t>(uint32_t(bits - 31) / 2, last);
    sm.level = sm.next = ds.levels[level];
    sm.shift = level;
    return sm;
  }
  // Linear: the two levels around log2 of the footprint, weighted by its fraction in 1/256.
  double lod = 0.5 * std::log2(static_cast<double>(footprint)) - 16.0;
  uint32_t level = static_cast<uint32_t>(lod);
  uint32_t weight = static_cast<uint32_t>(std::lround((lod - level) * 256));
  if (weight == 256) ++level, weight = 0;
  if (level >= last) level = last, weight = 0;
  sm.level = ds.levels[level];
  sm.shift = level;
  sm.next = ds.levels[std::min(level + 1, last)];
  sm.blend = weight;
  return sm;
}

Texture* CreateRasterTexture(uint32_t width, uint32_t height, const uint32_t* argb,
                             uint32_t mipLevels) {
  if (width == 0 || height == 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE ||
      argb == nullptr)
    return nullptr;
  return new RasterTexture(width, height, argb, mipLevels);
}

}  // namespace platform::raster
